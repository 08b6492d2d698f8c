#pragma once

#include <QString>

#include "model/UXmlNode.h"

// Settings of the batch generator that fills the data table without repeats.
class TLabelBatchGenNoRepeat {
public:
  virtual ~TLabelBatchGenNoRepeat() = default;

  // Writes and reads its own keys inside its node of the label file; missing keys take the defaults.
  virtual void SaveToNode(TXmlNode node) const;
  virtual void LoadFromNode(TXmlNode node);

  // 0 to 19 for field1 to field20.
  int FieldIndex{0};
  QString Prefix1;
  QString Prefix2;
  QString Prefix3;
  QString Suffix1;
  QString Suffix2;
  QString Suffix3;
  int IsDate1{0};
  int IsDate2{0};
  // Index into "yyyymmdd", "mmddyyyy", "ddmmyyyy", "yymmdd", "mmddyy", "ddmmyy", "mmdd", "ddmm", "week".
  int DateFmt1{0};
  int DateFmt2{0};
  int SNLen{5};
  QString ValueFirst{"1"};
  int ValueStep{1};
  int Count{100};
  // A run appends this many records at most, whatever a file or the dialog asks for.
  static constexpr int KMaxCount = 1000000;
  // The counter alphabet as a serial number's style.
  int Style{0};
  QString CharsUsed;
};
