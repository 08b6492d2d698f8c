/*
 * Keeps the process's SQL source as one unowned pointer, null until set.
 */
#include "model/USqlFieldSource.h"

namespace {

TSqlFieldSource* gSqlSource = nullptr;

} // namespace

TSqlFieldSource* ProcessSqlSource()
{
  return gSqlSource;
}

void SetProcessSqlSource(TSqlFieldSource* source)
{
  gSqlSource = source;
}
