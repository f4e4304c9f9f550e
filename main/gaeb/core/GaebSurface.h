// What the readers and writers of an exchange window show and ask, without widgets: the window
// hands its own implementation in; tests hand a recording one. Every call is on the main thread.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace gaeb {

// A node of the window's tree: 0 is "none"; the root and every added node get ids > 0.
using NodeId = int;

// The detail pane of a position.
struct DetailFields {
  QString oz, menge, em, ep, gp, bez1, bez2;
};

class TGaebSurface {
 public:
  virtual ~TGaebSurface() = default;

  // ---- Tree
  virtual void ClearTree() = 0;
  virtual NodeId AddRootNode(const QString& text) = 0;
  // kind "L", "T" or "P" picks the image; position is the node's record position.
  virtual NodeId AddChildNode(const QString& kind, NodeId parent, uint32_t position,
                              const QString& text) = 0;
  virtual void ExpandNode(NodeId node) = 0;

  // ---- Project page and detail pane
  // "Übernahmeart" (Label5).
  virtual void ShowExchangeKind(const QString& text) = 0;
  // A named field of the project page: "Projekt", "LVDatum", "AbgDatum", "AJahr", "VergNr",
  // "DVNr", "BNr", "Projektinfo", "AGInfo".
  virtual void ShowProjectField(const QString& field, const QString& value) = 0;
  // The memo EinText (currency line, contract text).
  virtual void SetInfoText(const QStringList& lines) = 0;
  virtual void ShowDetails(const DetailFields& fields) = 0;
  // The long-text editor's lines.
  virtual void ShowLongText(const QStringList& lines) = 0;
  // Switches to the page "Positionen".
  virtual void ShowPositionsPage() = 0;
  // An option box that a run unticks ("CBLV_GruppeLos", "CBPunkte").
  virtual void UntickOption(const QString& name) = 0;

  // ---- Progress and events
  virtual void SetProgress(int value) = 0;  // 0..100
  // Processes pending window messages.
  virtual void ProcessEvents() = 0;

  // ---- Messages and questions
  virtual void Information(const QString& text) = 0;
  virtual void Warning(const QString& text) = 0;
  virtual void Error(const QString& text) = 0;
  // Yes/No; true only for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
  // Yes/No with a warning sign; true only for Yes.
  virtual bool WarnYesNo(const QString& text) = 0;
  // A save dialog (folder, filter, default extension, proposed name); empty when cancelled.
  virtual QString ChooseSaveFile(const QString& folder, const QString& filter,
                                 const QString& extension, const QString& proposed) = 0;

  // ---- The hint window ("Hinweis") of a run: lines gathered, shown when the run ends
  virtual void AddHintLine(const QString& line) = 0;
  virtual void ShowHints() = 0;
};

}  // namespace gaeb
