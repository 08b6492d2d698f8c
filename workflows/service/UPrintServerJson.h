#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/ULabelPrint.h"

// A JSON value as the print service reads it: an object's members in the order the service visits
// them, and every scalar with the text it was written with, so that numbers keep all their digits
// and never meet the user's locale.
class TServiceJsonValue {
public:
  enum class TKind { Null, Bool, Number, String, Array, Object };
  // Defined below the class: a member holds a value of this class, which is complete only there.
  struct TMember;

  // The first value of the text (anything after it is ignored); nothing when it is no JSON.
  static std::optional<TServiceJsonValue> Parse(const QString& text);
  // The service's member order: by this hash, highest first, equal hashes by name.
  static uint32_t MemberHash(const QString& name);

  // A string's own text, any other value's JSON text as it arrived.
  QString ValueText() const { return Kind == TKind::String ? Str : Raw; }
  const TServiceJsonValue* Member(const QString& name) const;
  // An array as the print job's parameter records: each object's scalar members in written order,
  // numbers as the digits they arrived with; members of other kinds and items that are no object give
  // nothing to set.
  TParaRecords ToParaRecords() const;

  TKind Kind{TKind::Null};
  QString Raw;
  QString Str;
  std::vector<TMember> Members;
  std::vector<TServiceJsonValue> Items;
};

struct TServiceJsonValue::TMember {
  QString Name;
  TServiceJsonValue Value;
};
