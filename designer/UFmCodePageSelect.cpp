/*
 * Provides a modal dialog that lists code pages in a three-column table and returns the identifier
 * the user confirms. The rows come from the fixed text list CodePageLines. FormCreate splits each
 * line into the model's three columns and selects the first row. UpdateMsg sets the captions and
 * the refusal message from the "FmCodePageSelect" language section. OK or a double-click runs
 * btOKClick, which refuses pages that TCodePage reports as unsupported and otherwise accepts the
 * dialog. SelectCodePage wraps the whole exchange for callers.
 */
#include "designer/UFmCodePageSelect.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "designer/UPropText.h"
#include "barcode/UCodePage.h"

namespace {

const QString KSection = QStringLiteral("FmCodePageSelect");

// Looks up a key in this dialog's language section, with the built-in text given alongside it.
QString Msg(const char* key, const char* builtIn)
{
  return TPropText::Msg(KSection, QString::fromLatin1(key), builtIn);
}

} // namespace

const QStringList& TFmCodePageSelect::CodePageLines()
{
  // A function-local static is built on first use and then shared by every picker.
  static const QStringList KLines = {
    "37\tIBM037\tIBM EBCDIC (US-Canada)",
    "437\tIBM437\tOEM United States",
    "500\tIBM500\tIBM EBCDIC (International)",
    "708\tASMO-708\tArabic (ASMO 708)",
    "720\tDOS-720\tArabic (DOS)",
    "737\tibm737\tGreek (DOS)",
    "775\tibm775\tBaltic (DOS)",
    "850\tibm850\tWestern European (DOS)",
    "852\tibm852\tCentral European (DOS)",
    "855\tIBM855\tOEM Cyrillic",
    "857\tibm857\tTurkish (DOS)",
    "858\tIBM00858\tOEM Multilingual Latin I",
    "860\tIBM860\tPortuguese (DOS)",
    "861\tibm861\tIcelandic (DOS)",
    "862\tDOS-862\tHebrew (DOS)",
    "863\tIBM863\tFrench Canadian (DOS)",
    "864\tIBM864\tArabic (864)",
    "865\tIBM865\tNordic (DOS)",
    "866\tcp866\tCyrillic (DOS)",
    "869\tibm869\tGreek, Modern (DOS)",
    "870\tIBM870\tIBM EBCDIC (Multilingual Latin-2)",
    "874\twindows-874\tThai (Windows)",
    "875\tcp875\tIBM EBCDIC (Greek Modern)",
    "932\tshift_jis\tJapanese (Shift-JIS)",
    "936\tgb2312\tChinese Simplified (GB2312)",
    "949\tks_c_5601-1987\tKorean",
    "950\tbig5\tChinese Traditional (Big5)",
    "1026\tIBM1026\tIBM EBCDIC (Turkish Latin-5)",
    "1047\tIBM01047\tIBM Latin-1",
    "1140\tIBM01140\tIBM EBCDIC (US-Canada-Euro)",
    "1141\tIBM01141\tIBM EBCDIC (Germany-Euro)",
    "1142\tIBM01142\tIBM EBCDIC (Denmark-Norway-Euro)",
    "1143\tIBM01143\tIBM EBCDIC (Finland-Sweden-Euro)",
    "1144\tIBM01144\tIBM EBCDIC (Italy-Euro)",
    "1145\tIBM01145\tIBM EBCDIC (Spain-Euro)",
    "1146\tIBM01146\tIBM EBCDIC (UK-Euro)",
    "1147\tIBM01147\tIBM EBCDIC (France-Euro)",
    "1148\tIBM01148\tIBM EBCDIC (International-Euro)",
    "1149\tIBM01149\tIBM EBCDIC (Icelandic-Euro)",
    "1200\tutf-16\tUnicode",
    "1201\tunicodeFFFE\tUnicode (Big-Endian)",
    "1250\twindows-1250\tCentral European (Windows)",
    "1251\twindows-1251\tCyrillic (Windows)",
    "1252\tWindows-1252\tWestern European (Windows)",
    "1253\twindows-1253\tGreek (Windows)",
    "1254\twindows-1254\tTurkish (Windows)",
    "1255\twindows-1255\tHebrew (Windows)",
    "1256\twindows-1256\tArabic (Windows)",
    "1257\twindows-1257\tBaltic (Windows)",
    "1258\twindows-1258\tVietnamese (Windows)",
    "1361\tJohab\tKorean (Johab)",
    "10000\tmacintosh\tWestern European (Mac)",
    "10001\tx-mac-japanese\tJapanese (Mac)",
    "10002\tx-mac-chinesetrad\tChinese Traditional (Mac)",
    "10003\tx-mac-korean\tKorean (Mac)",
    "10004\tx-mac-arabic\tArabic (Mac)",
    "10005\tx-mac-hebrew\tHebrew (Mac)",
    "10006\tx-mac-greek\tGreek (Mac)",
    "10007\tx-mac-cyrillic\tCyrillic (Mac)",
    "10008\tx-mac-chinesesimp\tChinese Simplified (Mac)",
    "10010\tx-mac-romanian\tRomanian (Mac)",
    "10017\tx-mac-ukrainian\tUkrainian (Mac)",
    "10021\tx-mac-thai\tThai (Mac)",
    "10029\tx-mac-ce\tCentral European (Mac)",
    "10079\tx-mac-icelandic\tIcelandic (Mac)",
    "10081\tx-mac-turkish\tTurkish (Mac)",
    "10082\tx-mac-croatian\tCroatian (Mac)",
    "20000\tx-Chinese-CNS\tChinese Traditional (CNS)",
    "20001\tx-cp20001\tTCA Taiwan",
    "20002\tx-Chinese-Eten\tChinese Traditional (Eten)",
    "20003\tx-cp20003\tIBM5550 Taiwan",
    "20004\tx-cp20004\tTeleText Taiwan",
    "20005\tx-cp20005\tWang Taiwan",
    "20105\tx-IA5\tWestern European (IA5)",
    "20106\tx-IA5-German\tGerman (IA5)",
    "20107\tx-IA5-Swedish\tSwedish (IA5)",
    "20108\tx-IA5-Norwegian\tNorwegian (IA5)",
    "20127\tus-ascii\tUS-ASCII",
    "20261\tx-cp20261\tT.61",
    "20269\tx-cp20269\tISO-6937",
    "20273\tIBM273\tIBM EBCDIC (Germany)",
    "20277\tIBM277\tIBM EBCDIC (Denmark-Norway)",
    "20278\tIBM278\tIBM EBCDIC (Finland-Sweden)",
    "20280\tIBM280\tIBM EBCDIC (Italy)",
    "20284\tIBM284\tIBM EBCDIC (Spain)",
    "20285\tIBM285\tIBM EBCDIC (UK)",
    "20290\tIBM290\tIBM EBCDIC (Japanese katakana)",
    "20297\tIBM297\tIBM EBCDIC (France)",
    "20420\tIBM420\tIBM EBCDIC (Arabic)",
    "20423\tIBM423\tIBM EBCDIC (Greek)",
    "20424\tIBM424\tIBM EBCDIC (Hebrew)",
    "20833\tx-EBCDIC-KoreanExtended\tIBM EBCDIC (Korean Extended)",
    "20838\tIBM-Thai\tIBM EBCDIC (Thai)",
    "20866\tkoi8-r\tCyrillic (KOI8-R)",
    "20871\tIBM871\tIBM EBCDIC (Icelandic)",
    "20880\tIBM880\tIBM EBCDIC (Cyrillic Russian)",
    "20905\tIBM905\tIBM EBCDIC (Turkish)",
    "20924\tIBM00924\tIBM Latin-1",
    "20932\tEUC-JP\tJapanese (JIS 0208-1990 and 0212-1990)",
    "20936\tx-cp20936\tChinese Simplified (GB2312-80)",
    "20949\tx-cp20949\tKorean Wansung",
    "21025\tcp1025\tIBM EBCDIC (Cyrillic Serbian-Bulgarian)",
    "21866\tkoi8-u\tCyrillic (KOI8-U)",
    "28591\tiso-8859-1\tWestern European (ISO)",
    "28592\tiso-8859-2\tCentral European (ISO)",
    "28593\tiso-8859-3\tLatin 3 (ISO)",
    "28594\tiso-8859-4\tBaltic (ISO)",
    "28595\tiso-8859-5\tCyrillic (ISO)",
    "28596\tiso-8859-6\tArabic (ISO)",
    "28597\tiso-8859-7\tGreek (ISO)",
    "28598\tiso-8859-8\tHebrew (ISO-Visual)",
    "28599\tiso-8859-9\tTurkish (ISO)",
    "28603\tiso-8859-13\tEstonian (ISO)",
    "28605\tiso-8859-15\tLatin 9 (ISO)",
    "29001\tx-Europa\tEuropa",
    "38598\tiso-8859-8-i\tHebrew (ISO-Logical)",
    "50220\tiso-2022-jp\tJapanese (JIS)",
    "50221\tcsISO2022JP\tJapanese (JIS-Allow 1 byte Kana)",
    "50222\tiso-2022-jp\tJapanese (JIS-Allow 1 byte Kana - SO/SI)",
    "50225\tiso-2022-kr\tKorean (ISO)",
    "50227\tx-cp50227\tChinese Simplified (ISO-2022)",
    "51932\teuc-jp\tJapanese (EUC)",
    "51936\tEUC-CN\tChinese Simplified (EUC)",
    "51949\teuc-kr\tKorean (EUC)",
    "52936\thz-gb-2312\tChinese Simplified (HZ)",
    "54936\tGB18030\tChinese Simplified (GB18030)",
    "57002\tx-iscii-de\tISCII Devanagari",
    "57003\tx-iscii-be\tISCII Bengali",
    "57004\tx-iscii-ta\tISCII Tamil",
    "57005\tx-iscii-te\tISCII Telugu",
    "57006\tx-iscii-as\tISCII Assamese",
  };
  return KLines;
}

TFmCodePageSelect::TFmCodePageSelect(QWidget* parent) : TKoloForm(parent)
{
  setObjectName("FmCodePageSelect");
  setWindowTitle(QString::fromUtf8("选择代码页"));
  setFixedSize(605, 444);
  gridS = new QTableView(this);
  gridS->setObjectName("gridS");
  gridS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gridS->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows can be selected, but btOKClick reads only the current row.
  gridS->setSelectionMode(QAbstractItemView::ExtendedSelection);
  gridS->verticalHeader()->hide();
  gridS->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  gridS->setFixedWidth(470);
  // The model has three columns to match the three tab-separated fields of each line.
  memData = new QStandardItemModel(0, 3, this);
  gridS->setModel(memData);
  btOK = new QPushButton(QString::fromUtf8("确定"), this);
  btOK->setObjectName("btOK");
  btCancel = new QPushButton(QString::fromUtf8("取消"), this);
  btCancel->setObjectName("btCancel");
  for (QPushButton* b : {btOK, btCancel})
    b->setFixedSize(120, 38);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(gridS);
  layout->addLayout(buttons);
  connect(btOK, &QPushButton::clicked, this, &TFmCodePageSelect::btOKClick);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Double-clicking a row confirms it through the same check as OK.
  connect(gridS, &QTableView::doubleClicked, this, &TFmCodePageSelect::btOKClick);
  // Called last, because it needs both the model and the table to exist.
  FormCreate();
}

void TFmCodePageSelect::FormCreate()
{
  // Clearing first means a second call rebuilds the rows instead of adding duplicates.
  memData->removeRows(0, memData->rowCount());
  for (const QString& line : CodePageLines()) {
    QList<QStandardItem*> row;
    // "936\tgb2312\tChinese Simplified (GB2312)" becomes three cells: "936", "gb2312" and the
    // description.
    for (const QString& field : line.split('\t'))
      row << new QStandardItem(field);
    memData->appendRow(row);
  }
  // With the first row selected, OK chooses a page even before the user clicks anything.
  if (memData->rowCount() > 0)
    gridS->selectRow(0);
  // Also sets sMsgNotSupported, which btOKClick needs for its warning.
  UpdateMsg();
}

void TFmCodePageSelect::UpdateMsg()
{
  setWindowTitle(Msg("Caption", "选择代码页"));
  btOK->setText(Msg("btOK", "确定"));
  btCancel->setText(Msg("btCancel", "取消"));
  memData->setHorizontalHeaderLabels(
    {Msg("CODE_PAGE", "代码页"), Msg("SHORT_NAME", "说明"), Msg("FULL_NAME", "说明")});
  sMsgNotSupported = Msg("MsgNotSupported", "本系统没有该代码页的转换, 请选择其它代码页");
}

void TFmCodePageSelect::btOKClick()
{
  const QModelIndex current = gridS->currentIndex();
  // Only column 0, the number, is returned; with no current row the result is empty.
  CodePage = current.isValid() ? memData->item(current.row(), 0)->text() : QString();
  // A page without a converter would only give '?' for every character.
  if (!CodePage.isEmpty() && !TCodePage::IsSupported(CodePage.toInt())) {
    QMessageBox::warning(this, windowTitle(), CodePage + ": " + sMsgNotSupported);
    // The dialog stays open so the user can pick another page.
    return;
  }
  accept();
}

bool TFmCodePageSelect::SelectCodePage(QWidget* parent, QString& codePage)
{
  // A stack object, so the picker is destroyed when this call returns; the result is copied out
  // first.
  TFmCodePageSelect picker(parent);
  if (picker.exec() != QDialog::Accepted)
    return false;
  codePage = picker.CodePage;
  return true;
}
