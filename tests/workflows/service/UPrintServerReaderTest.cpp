/*
 * Tests TPrintRequestReader, which collects a connection's bytes and reports Complete once the
 * braces of a leading JSON object balance. Braces inside strings, including those after an escaped
 * quote, do not count. Text() keeps leading whitespace and drops anything after the closing brace.
 * Input that starts with something other than an object is NotObject, and more than
 * KMaxRequestBytes is TooLarge.
 */
#include <gtest/gtest.h>

#include "workflows/service/UPrintServerReader.h"

using TState = TPrintRequestReader::TState;

TEST(TPrintRequestReaderTest, AnObjectIsCompleteWhenItsBracesBalanceOutsideStrings)
{
  const struct {
    const char* Bytes;
    TState State;
    const char* Text;
  } cases[] = {
    {R"({"a":1})", TState::Complete, R"({"a":1})"},
    {" \r\n\t{\"a\":1}\r\n", TState::Complete, " \r\n\t{\"a\":1}"},
    {R"({"a":{"b":1})", TState::Incomplete, R"({"a":{"b":1})"},
    {R"({"a":"}"})", TState::Complete, R"({"a":"}"})"},
    {R"({"a":"\"}"})", TState::Complete, R"({"a":"\"}"})"},
    {R"({"a":"\\"})", TState::Complete, R"({"a":"\\"})"},
    {R"({"a":[1,{"b":2}]}xyz)", TState::Complete, R"({"a":[1,{"b":2}]})"},
    {"hello", TState::NotObject, "h"},
    {"", TState::Incomplete, ""},
  };
  for (const auto& c : cases) {
    TPrintRequestReader reader;
    EXPECT_EQ(reader.Append(c.Bytes), c.State) << c.Bytes;
    EXPECT_EQ(reader.Text(), QString::fromUtf8(c.Text)) << c.Bytes;
  }
}

TEST(TPrintRequestReaderTest, ByteByByteGivesTheSameRequest)
{
  const QByteArray request = QString(R"({"FILE_NAME":"标签.mpt","P_a":{"x":"}"}})").toUtf8();
  TPrintRequestReader reader;
  // The UTF-8 file name is fed one byte at a time, so multi-byte characters arrive split, yet the
  // state must stay Incomplete until the last brace.
  for (qsizetype i = 0; i < request.size(); ++i) {
    ASSERT_EQ(reader.State(), TState::Incomplete) << i;
    reader.Append(request.mid(i, 1));
  }
  EXPECT_EQ(reader.State(), TState::Complete);
  EXPECT_EQ(reader.Text(), QString::fromUtf8(request));
}

TEST(TPrintRequestReaderTest, MoreThanOneMebibyteIsTooLarge)
{
  TPrintRequestReader reader;
  reader.Append("{\"a\":\"");
  // The 6 opening bytes plus KMaxRequestBytes - 8 plus the closing 2 make exactly
  // KMaxRequestBytes, which is still accepted.
  reader.Append(QByteArray(TPrintRequestReader::KMaxRequestBytes - 8, 'x'));
  EXPECT_EQ(reader.State(), TState::Incomplete);
  EXPECT_EQ(reader.Append("\"}"), TState::Complete);
  TPrintRequestReader big;
  big.Append("{\"a\":\"");
  // 6 + KMaxRequestBytes bytes pass the limit, and Size shows that the reader kept no more than
  // the limit.
  EXPECT_EQ(big.Append(QByteArray(TPrintRequestReader::KMaxRequestBytes, 'x')), TState::TooLarge);
  EXPECT_EQ(big.Size(), TPrintRequestReader::KMaxRequestBytes);
}
