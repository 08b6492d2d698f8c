/*
 * These tests cover the path list dialog over gSet->PathItems. The fixture creates settings files
 * in the test directory, adds three entries, and hands the list to the dialog; the entry with an
 * empty name is not shown as a row. Add and Edit open TFmPathItemEdit as a modal dialog, answered
 * by a timer queued before the action. Accepting the list rebuilds gSet->PathItems from the table
 * and writes the settings file, while Refresh rereads that file.
 */
#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "model/UGSet.h"
#include "workflows/service/UPathItemEdit.h"
#include "workflows/service/UPathItemList.h"

namespace {

class TPathItemListTest : public TProgramDirTest {
protected:
  void SetUp() override
  {
    TProgramDirTest::SetUp();
    gSet = new TGSET(Path("Setting.ini"), Path("LastFiles.ini"));
    // The unnamed middle entry leaves the table, so only A and B appear as rows.
    const std::vector<TPathItem> items{{"A", "/l/a.mpt"}, {"", "/l/x.mpt"}, {"B", "/l/b.mpt"}};
    for (const TPathItem& item : items)
      gSet->PathItems.push_back(std::make_unique<TPathItem>(item));
    FList.SetList(&gSet->PathItems);
  }
  void TearDown() override
  {
    delete gSet;
    gSet = nullptr;
    TProgramDirTest::TearDown();
  }

  QStringList Rows() const
  {
    QStringList rows;
    // Each row is rendered as "name=path" from columns 0 and 1.
    for (int r = 0; r < FList.memItem()->rowCount(); ++r)
      rows << FList.memItem()->index(r, 0).data().toString() + "=" + FList.memItem()->index(r, 1).data().toString();
    return rows;
  }
  // Answers the editor once it shows: fills it and presses OK, or Cancel.
  void AnswerEditor(const QString& name, const QString& path, bool ok)
  {
    QTimer::singleShot(0, [=, this] {
      auto* editor = qobject_cast<TFmPathItemEdit*>(QApplication::activeModalWidget());
      ASSERT_TRUE(editor);
      // Records whether the name could be edited: Add allows it, Edit does not.
      FNameWasEditable = !editor->edName()->isReadOnly();
      // A null name leaves the editor's own name in place, as Edit needs.
      if (!name.isNull())
        editor->edName()->setText(name);
      editor->SetPath(path);
      ok ? editor->accept() : editor->reject();
    });
  }

  TFmPathItemList FList;
  bool FNameWasEditable{false};
};

} // namespace

TEST_F(TPathItemListTest, TableHoldsTheNamedEntriesInListOrder)
{
  EXPECT_EQ(Rows(), QStringList({"A=/l/a.mpt", "B=/l/b.mpt"}));
  EXPECT_TRUE(FList.ActionEdit->isEnabled());
  FList.ActionDelExecute();
  // Two deletes empty the table, after which Edit and Delete are disabled.
  FList.ActionDelExecute();
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_FALSE(FList.ActionEdit->isEnabled());
  EXPECT_FALSE(FList.ActionDel->isEnabled());
}

TEST_F(TPathItemListTest, AddAndEditGoThroughTheEditor)
{
  AnswerEditor("C", "/l/c.mpt", true);
  FList.ActionAddExecute();
  EXPECT_TRUE(FNameWasEditable);
  // A cancelled add changes nothing, so C stays the last row.
  AnswerEditor("ignored", "/l/d.mpt", false);
  FList.ActionAddExecute();
  EXPECT_EQ(Rows(), QStringList({"A=/l/a.mpt", "B=/l/b.mpt", "C=/l/c.mpt"}));
  AnswerEditor(QString(), "/l/e.mpt", true);
  FList.ActionEditExecute();
  EXPECT_FALSE(FNameWasEditable);
  EXPECT_EQ(Rows().last(), "C=/l/e.mpt");
}

TEST_F(TPathItemListTest, ClosingRebuildsTheListAndWritesTheSettings)
{
  // The 53-character name is cut to 50 characters on accept.
  AnswerEditor(QString(50, u'n') + "cut", "/l/long.mpt", true);
  FList.ActionAddExecute();
  // Selecting row 0 makes the delete remove A, leaving B and the new entry.
  FList.viewS()->setCurrentIndex(FList.memItem()->index(0, 0));
  FList.ActionDelExecute();
  FList.accept();
  ASSERT_EQ(gSet->PathItems.size(), 2u);
  EXPECT_EQ(gSet->PathItems[0]->Name, "B");
  EXPECT_EQ(gSet->PathItems[1]->Name, QString(50, u'n'));
  TGSET reread(Path("Setting.ini"), Path("LastFiles.ini"));
  ASSERT_EQ(reread.PathItems.size(), 2u);
  EXPECT_EQ(reread.PathItems[1]->Path, "/l/long.mpt");
}

TEST_F(TPathItemListTest, RefreshRereadsTheSettingsFile)
{
  // The file is written with the original entries before the delete, so Refresh restores A and B.
  gSet->WriteSetting();
  FList.ActionDelExecute();
  FList.ActionRefreshExecute();
  EXPECT_EQ(Rows(), QStringList({"A=/l/a.mpt", "B=/l/b.mpt"}));
}
