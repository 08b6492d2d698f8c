#include <QByteArray>
#include <gtest/gtest.h>

#include "formats/UXmlShape.h"

namespace {

using TExcess = TXmlShape::TExcess;

constexpr TXmlShape::TLimits KWide{1000, 1000, 100, 1000, 1000};

QByteArray Doctype(const QByteArray& subset)
{
  return "<!DOCTYPE r [" + subset + "]>";
}

// A chain of entities each of which uses the one before ten times: the last expands to 10^levels
// characters.
QByteArray Laughs(int levels)
{
  QByteArray subset = "<!ENTITY l0 \"x\">";
  for (int i = 1; i <= levels; ++i)
    subset += "<!ENTITY l" + QByteArray::number(i) + " \"" + ("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
  return Doctype(subset) + "<r>&l" + QByteArray::number(levels) + ";</r>";
}

} // namespace

// Elements, attributes, other nodes and depth are counted as a reader sees them: markup inside comments,
// character data, instructions and attribute values is text, a text run counts when it holds more than
// blanks, an attribute default counts in every element of its name, and the counts are the same however
// the bytes arrive.
TEST(XmlShape, CountsWhatAReaderBuilds)
{
  const struct {
    const char* Name;
    QByteArray Xml;
    qint64 Elements;
    qint64 Attributes;
    qint64 Expanded;
    qint64 Texts;
  } cases[] = {
    {"plain", R"(<?xml version="1.0"?><a x="1"><b/><c y='2' z="3">t&amp;&#60;</c></a>)", 3, 3, 0, 2},
    {"markup as text", "<a><!-- <b> <c/> -- --><![CDATA[<d><e>]]]]><?pi <f> ?? ?></a>", 1, 0, 0, 3},
    {"markup in values", R"(<a t="x>y/> =" u='"&gt;'/><b/>)", 2, 2, 0, 0},
    {"entities", Doctype(R"(<!ENTITY ten "0123456789"><!ENTITY twenty '&ten;&ten;'>)") +
                   R"(<r a="&ten;">&ten;&twenty;&amp;&undeclared;</r>)", 1, 1, 40, 1},
    {"a drawing's declaration",
     R"(<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [)"
     R"(<!ENTITY ns_svg "http://www.w3.org/2000/svg"><!-- it's ]> here --><?pi ]>?><!ELEMENT x ANY>)"
     R"(<!NOTATION n SYSTEM "a>b">]><svg xmlns="&ns_svg;"/>)", 1, 1, 26, 0},
    {"an entity declared twice", Doctype(R"(<!ENTITY e "ab"><!ENTITY e "abcdef">)") + "<r>&e;</r>", 1, 0, 2, 1},
    {"character references in an entity", Doctype(R"(<!ENTITY nb "a&#160;b&#x20AC;">)") + "<r>&nb;</r>", 1, 0, 4, 1},
    {"attribute defaults",
     Doctype(R"(<!ENTITY ten "0123456789"><!ATTLIST r a CDATA "xyz" b CDATA #IMPLIED c (p|q) 'p' d ID #REQUIRED>)"
             R"(<!ATTLIST s e NOTATION (n) #FIXED "&ten;">)") + R"(<r/><r a="1"/><s><rr/></s>)", 4, 6, 18, 0},
    {"an old drawing's namespace default",
     Doctype(R"(<!ATTLIST svg xmlns:xlink CDATA #FIXED "http://www.w3.org/1999/xlink">)") + "<svg>\n<g/></svg>", 2, 1, 28, 0},
    {"text runs split by comments and instructions", "<r>\n x<?a?>x<!--c-->x<![CDATA[y]]> <a/>\n </r>", 2, 0, 0, 6},
  };
  for (const auto& c : cases) {
    TXmlShape whole(KWide);
    EXPECT_TRUE(whole.Feed(c.Xml)) << c.Name;
    TXmlShape bytewise(KWide);
    for (const char b : c.Xml)
      EXPECT_TRUE(bytewise.Feed(QByteArrayView(&b, 1))) << c.Name;
    for (const TXmlShape* shape : {&whole, &bytewise}) {
      EXPECT_EQ(shape->Elements(), c.Elements) << c.Name;
      EXPECT_EQ(shape->Attributes(), c.Attributes) << c.Name;
      EXPECT_EQ(shape->Expanded(), c.Expanded) << c.Name;
      EXPECT_EQ(shape->Texts(), c.Texts) << c.Name;
    }
  }
}

// Past a limit, or at a declaration whose cost the text does not tell, the text is refused, naming
// which; a text at its limits passes.
TEST(XmlShape, RefusesWhatPassesALimitOrCannotBeMeasured)
{
  const TXmlShape::TLimits limits{4, 3, 3, 100, 3};
  const struct {
    const char* Name;
    QByteArray Xml;
    TExcess Excess;
  } cases[] = {
    {"at every limit", R"(<a x="1" y="2"><b><c z="3"/></b><d/></a>)", TExcess::None},
    {"five elements", "<a><b/><c/><d/><e/></a>", TExcess::Elements},
    {"four attributes", R"(<a w="1" x="2" y="3" z="4"/>)", TExcess::Attributes},
    {"four levels", "<a><b><c><d/></c></b></a>", TExcess::Depth},
    {"four texts", "<a>x<?p?>y<!--c--></a>", TExcess::Texts},
    {"three texts among blanks", "<a>\n x\n <b/> <?p?>\n<c/><![CDATA[]]>\n</a>", TExcess::None},
    {"expanded to 100", Doctype("<!ENTITY e '" + QByteArray(50, 'x') + "'>") + "<r>&e;&e;</r>", TExcess::None},
    {"expanded to 150", Doctype("<!ENTITY e '" + QByteArray(50, 'x') + "'>") + "<r a='&e;'>&e;&amp;&e;</r>",
     TExcess::Expansion},
    {"a billion laughs", Laughs(9), TExcess::Expansion},
    {"a parameter entity", Doctype(R"(<!ENTITY % p "<!ENTITY e 'x'>">%p;)") + "<r/>", TExcess::Declaration},
    {"a parameter reference", Doctype("%p;") + "<r/>", TExcess::Declaration},
    {"an external entity", Doctype(R"(<!ENTITY e SYSTEM "/dev/zero">)") + "<r>&e;</r>", TExcess::Declaration},
    {"attribute defaults at the limits", Doctype(R"(<!ATTLIST r a CDATA "xx" b CDATA 'yy'>)") + "<r/>", TExcess::None},
    {"attribute defaults past the attributes", Doctype(R"(<!ATTLIST r a CDATA "1" b CDATA "2">)") + "<r/><r/>",
     TExcess::Attributes},
    {"attribute defaults past the expansion", Doctype("<!ATTLIST r a CDATA '" + QByteArray(60, 'x') + "'>") + "<r/><r/>",
     TExcess::Expansion},
    {"an attribute list without a type", Doctype(R"(<!ATTLIST r a "1">)") + "<r/>", TExcess::Declaration},
    {"markup in an entity", Doctype(R"(<!ENTITY e "<a/><a/>">)") + "<r>&e;</r>", TExcess::Declaration},
    {"markup by reference", Doctype(R"(<!ENTITY e "&#60;a/>">)") + "<r>&e;</r>", TExcess::Declaration},
    {"a reference by reference", Doctype(R"(<!ENTITY a "x"><!ENTITY e "&#x26;a;">)") + "<r>&e;</r>", TExcess::Declaration},
    {"an entity in itself", Doctype(R"(<!ENTITY a "&b;"><!ENTITY b "x&a;">)") + "<r/>", TExcess::Declaration},
    {"a declaration that never ends", "<!DOCTYPE r [" + QByteArray(TXmlShape::KMaxDeclaration, ' '),
     TExcess::Declaration},
    {"markup declared outside", "<!ELEMENT r ANY><r/>", TExcess::Declaration},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TXmlShape::Measure(c.Xml, limits), c.Excess) << c.Name;
}

// An entity of 4,000 characters used two million times would expand to 8 G characters; it is refused
// while the text is read, and the references past the limit are not looked at.
TEST(XmlShape, AnEntityUsedMillionsOfTimesIsRefusedAtTheLimit)
{
  const QByteArray xml = Doctype("<!ENTITY e '" + QByteArray(4000, 'x') + "'>") + "<r>" +
                         QByteArray("&e;").repeated(2'000'000) + "</r>";
  TXmlShape shape({10, 10, 10, qint64(16) << 20, 10});
  EXPECT_FALSE(shape.Feed(xml));
  EXPECT_EQ(shape.Excess(), TExcess::Expansion);
  EXPECT_EQ(shape.Expanded(), 4000 * ((qint64(16) << 20) / 4000 + 1));
}

// A reader that leaves comments and instructions out is told where they lie, the XML declaration among
// them; those of the document type declaration stay with it.
TEST(XmlShape, TellsWhereCommentsAndInstructionsLie)
{
  const QByteArray xml = R"(<?xml version="1.0"?><!DOCTYPE r [<!--in-->]><r a="<!--">a<!--c-->b<?p x?><![CDATA[<!--]]></r>)";
  TXmlShape whole(KWide);
  whole.RecordUnkept();
  ASSERT_TRUE(whole.Feed(xml));
  TXmlShape bytewise(KWide);
  bytewise.RecordUnkept();
  for (const char b : xml)
    ASSERT_TRUE(bytewise.Feed(QByteArrayView(&b, 1)));
  for (const TXmlShape* shape : {&whole, &bytewise}) {
    QByteArray kept;
    qint64 from = 0;
    for (const TXmlShape::TSpan& span : shape->Unkept()) {
      kept += xml.mid(from, span.Begin - from);
      from = span.End;
    }
    kept += xml.mid(from);
    EXPECT_EQ(kept, R"(<!DOCTYPE r [<!--in-->]><r a="<!--">ab<![CDATA[<!--]]></r>)");
  }
}
