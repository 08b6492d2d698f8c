#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "model/ULength.h"

// One named sheet layout of the user's.
struct TPaperItem {
  QString Name;
  TLength PaperWidth;
  TLength PaperHeight;
  TLength Width;
  TLength Height;
  int RowCount{0};
  int ColumnCount{0};
  TLength Top;
  TLength Left;
  TLength ColumnMargin;
  TLength RowMargin;
  bool AutoWidth{false};
  bool AutoHeight{false};
};

// Why the cells of a sheet with the gaps between them are wider or taller than its paper, so that
// some label would print cut off; empty when they fit. Counts below one count as one.
QString SheetOverPaper(const TPaperItem& sheet);

// The user's paper presets, "Paper.ini" (XML, root "UserPaper") beside the program, rewritten at
// every start.
class TGPaper {
public:
  explicit TGPaper(const QString& sFileName);
  TGPaper(const TGPaper&) = delete;
  TGPaper& operator=(const TGPaper&) = delete;

  // An unreadable file or one of another root is kept as "<name>.bad" before the list empties.
  void ReadSetting();
  // Throws EVantrelError when the file cannot be written.
  void WriteSetting() const;

  QString _sFileName;
  std::vector<std::unique_ptr<TPaperItem>> PaperItems;
};

// Created at start-up after the settings, freed after the message loop.
extern TGPaper* gPaper;
