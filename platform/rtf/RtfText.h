// Rich-text helpers of the service object, over the RTF reader and writer.
#pragma once

#include <QByteArray>
#include <QString>

class QTextEdit;

namespace rtf {

// The text of an RTF document, every line (paragraph or line break) followed by CR LF. Data that
// is not RTF is taken as plain text in code page 1252.
QString RtfToPlainText(const QByteArray& rtf);

// Copies the source's selection (all of it when nothing is selected) as rich text over the
// destination's selection. Nothing happens when the source is empty.
void CopyRichText(QTextEdit& source, QTextEdit& destination);

}  // namespace rtf
