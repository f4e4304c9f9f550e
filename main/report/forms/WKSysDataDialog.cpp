#include "report/forms/WKSysDataDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace print {

namespace {

const QString kPageFeedMarker = QStringLiteral("^FF");

enum TKind { kDate, kTime, kPage, kFeed };
struct TKindButton {
  const char16_t* text;
  const char16_t* name;
  const char16_t* sample;
};
constexpr TKindButton kKinds[] = {
    {u"Datum", u"DateButton", u"TT.MM.CCJJ"},
    {u"Zeit", u"TimeButton", u"HH:MM"},
    {u"Blatt", u"PageButton", u"Seite: #"},
    {u"Seitenvorschub", u"FeedButton", u"^FF"},
};

int KindOf(const TWKSysData& element) {
  if (IsPageFeed(element)) return kFeed;
  switch (element.Data) {
    case TQRSysDataType::qrsDate:
      return kDate;
    case TQRSysDataType::qrsTime:
      return kTime;
    case TQRSysDataType::qrsPageNumber:
      return kPage;
    default:
      return -1;
  }
}

}  // namespace

TWKSysDataDialog::TWKSysDataDialog(TWKSysData& element, QWidget* parent)
    : QDialog(parent), element_(element), background_(element.look.Color) {
  setObjectName(QStringLiteral("WKSysDataDialog"));
  setWindowTitle(QStringLiteral("Datum Zeit Blatt"));

  font_ = new TFontControls(this, [this] { ShowLook(); });
  font_->italic->hide();
  font_->underline->hide();
  sample_ = new QLineEdit(this);
  sample_->setObjectName(QStringLiteral("SampleEdit"));
  sample_->setReadOnly(true);
  transparent_ = TransparentBox(this);
  auto* backColor = BackColorButton(this);

  auto* grid = new QGridLayout(this);
  auto* fontRow = FontRow(this, *font_, {backColor});
  grid->addLayout(fontRow, 0, 0, 1, 2);
  auto* kindRow = new QHBoxLayout;
  kinds_ = ChoiceButtons(this, *kindRow, kKinds);
  grid->addLayout(kindRow, 1, 0, 1, 2);
  grid->addWidget(sample_, 2, 0);
  grid->addWidget(transparent_, 2, 1);
  const TDialogButtons buttons = DialogButtons(this);
  grid->addLayout(buttons.Row(), 3, 0, 1, 2);

  font_->SetFont(element.look.Font);
  transparent_->setChecked(element.look.Transparent);
  if (const int kind = KindOf(element); kind >= 0) {
    kinds_->button(kind)->setChecked(true);
    sample_->setText(QString::fromUtf16(kKinds[kind].sample));
  }
  ShowLook();

  connect(kinds_, &QButtonGroup::idClicked, this,
          [this](int kind) { sample_->setText(QString::fromUtf16(kKinds[kind].sample)); });
  connect(backColor, &QPushButton::clicked, this, [this] {
    if (TFontControls::ChooseColor(this, background_)) ShowLook();
  });
  connect(buttons.take, &QPushButton::clicked, this, &TWKSysDataDialog::Take);
}

void TWKSysDataDialog::ShowLook() {
  ShowSampleLook(*sample_, font_->Font(), background_, false);
}

void TWKSysDataDialog::Take() {
  element_.look.Color = background_;
  element_.look.Font = font_->Font();
  element_.look.Transparent = transparent_->isChecked();
  switch (kinds_->checkedId()) {
    case kDate:
    case kTime:
    case kPage: {
      static constexpr TQRSysDataType kData[] = {TQRSysDataType::qrsDate, TQRSysDataType::qrsTime,
                                                 TQRSysDataType::qrsPageNumber};
      // Leaving the page feed drops its marker; another text before the value stays.
      if (IsPageFeed(element_)) element_.Text.clear();
      element_.Data = kData[kinds_->checkedId()];
      break;
    }
    case kFeed:
      element_.Data = kPageFeedData;
      element_.Text = kPageFeedMarker;
      break;
    default:
      break;
  }
  accept();
}

}  // namespace print
