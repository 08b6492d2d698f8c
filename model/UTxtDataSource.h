#pragma once

// Where text-file column tags stand in the document's loaded lines: the current line (0-based) and
// the delimiter code (0 ",", 1 TAB, 2 ";", 3 "|", any other ",").
class TTxtDataSource {
public:
  virtual ~TTxtDataSource() = default;
  virtual int CurPos() const = 0;
  virtual int Delimeter() const = 0;
};
