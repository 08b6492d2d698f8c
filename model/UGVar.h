#pragma once

#include <QString>

// The process-wide variables: the clipboard format that elements travel in between designers.
class TGVar {
public:
  TGVar() = default;
  TGVar(const TGVar&) = delete;
  TGVar& operator=(const TGVar&) = delete;

  // The format "TLabelItem" as a clipboard MIME type; Qt shows it under that name to other programs.
  const QString ftLabelItem{QStringLiteral("application/x-qt-windows-mime;value=\"TLabelItem\"")};
};

// Created first at start-up, freed after the message loop.
extern TGVar* gVar;
