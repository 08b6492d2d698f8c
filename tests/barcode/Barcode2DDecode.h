#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// One run of an external program; the programs of a batch run side by side.
struct TProgramRun {
  TProgramRun(QString program, QStringList args) : Program(std::move(program)), Args(std::move(args)) {}
  QString Program;
  QStringList Args;
  QByteArray Out;
  QByteArray Err;
  int Exit{-1};
};
void RunSideBySide(std::vector<TProgramRun>& runs);

// What ZXingReader read in a picture: the symbology identifier ("]Q1", "]Q3"), the data bytes and
// the error-correction level; empty when it found nothing.
struct TZXingResult {
  QByteArray Identifier;
  QByteArray Bytes;
  QString ECLevel;
};
TZXingResult ParseZXingOutput(const QByteArray& out);

// A symbol for barcode-png: its kind's arguments without the output file, and what decoders must read.
struct TSymbolCase {
  TSymbolCase(QStringList args, QByteArray bytes, QByteArray identifier = "]Q1", QString ecLevel = {})
    : Args(std::move(args)), Bytes(std::move(bytes)), Identifier(std::move(identifier)), ECLevel(std::move(ecLevel)) {}
  QStringList Args; // TEXT, then key=value options
  QByteArray Bytes;
  QByteArray Identifier{"]Q1"};
  QString ECLevel; // empty: not checked
  bool Zbar{true}; // zbarimg reads the symbology
};
// Renders every case with "barcode-png KIND" into a folder and checks it with ZXingReader and zbarimg.
void ExpectDecoded(const QString& kind, const std::vector<TSymbolCase>& cases);
