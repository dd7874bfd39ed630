/*
 * Saves and copies the window's three charts through their menu items and inspects the resulting
 * BMP files and clipboard images. The fixture replaces the file dialog with a hook that records
 * each request and returns answer_, so a test must set answer_ before it clicks. Files go to a
 * temporary folder, and messages_ shows whether an error box appeared.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <cstring>
#include <fstream>
#include <optional>

#include "main_window/benchmark_select.h"
#include "platform/dialogs.h"
#include "support/window_fixture.h"

namespace {

class ChartExportTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    SetFileDialogHook([this](const FileDialogRequest& request) {
      requests_.push_back(request);
      return answer_;
    });
  }
  std::string PathOf(const char* name) const { return folder_.filePath(name).toStdString(); }

  QTemporaryDir folder_;
  // The hook's reply: a path stands for a confirmed dialog, an empty optional for Cancel. It
  // starts empty, so a test that sets nothing cancels.
  std::optional<std::string> answer_;
  std::vector<FileDialogRequest> requests_;
};

// Width and height from a BMP file's header; checks its signature and size.
struct BmpSize {
  int width, height;
};
BmpSize ReadBmpSize(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
  EXPECT_GE(bytes.size(), 54u);
  // EXPECT_GE records a failure but does not stop the function, so a short file has to return here
  // before the header bytes are indexed.
  if (bytes.size() < 54) return {0, 0};
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  // Header numbers are stored lowest byte first: a width of 297 is the bytes 41, 1, 0, 0, and 41 +
  // 1 * 256 = 297.
  auto le32 = [&](int at) {
    return int(bytes[at]) | int(bytes[at + 1]) << 8 | int(bytes[at + 2]) << 16 | int(bytes[at + 3]) << 24;
  };
  EXPECT_EQ(std::size_t(le32(2)), bytes.size());
  // A BMP height may be negative, which marks rows stored from the top down; the size is the same
  // either way.
  return {le32(18), std::abs(le32(22))};
}

TEST_F(ChartExportTest, EachMenuSavesItsChartWithBmpAppended) {
  const struct {
    TMenuItem* item;
    TSaveDialog* dialog;
    const char* filter;
  } menus[] = {
      {Form1->SavaAsBitMap1, Form1->SaveDialog1, "ビットマップ(*.bmp)|*.bmp"},
      {Form1->SaveAsBitMap1, Form1->SaveDialog2, "ビットマップ（.bmp）|*.bmp"},
      {Form1->SaveAsBitMap2, Form1->SaveDialog3, "ビットマップ(*.bmp)|*.bmp"},
  };
  for (const auto& m : menus) {
    requests_.clear();
    answer_ = PathOf("result");
    m.item->Click();
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_TRUE(requests_[0].Save);
    // The filter is compared exactly: SaveDialog2 has full-width brackets and no asterisk in its
    // caption, unlike the other two.
    EXPECT_EQ(requests_[0].Filter, m.filter);
    // Before any run the picture is the empty chart, of the chart's size.
    const BmpSize size = ReadBmpSize(PathOf("result.bmp"));
    EXPECT_EQ(size.width, 297);
    EXPECT_EQ(size.height, 209);
    // The dialog keeps and offers the name without the appended ".bmp".
    EXPECT_EQ(m.dialog->FileName, PathOf("result"));
    // The second click is cancelled: it still records a request, whose FileName shows what the
    // dialog offers, but saves nothing.
    answer_.reset();
    m.item->Click();
    EXPECT_EQ(requests_[1].FileName, PathOf("result"));
    // With the file gone, the next menu must write its own result.bmp to pass the size check.
    QFile::remove(QString::fromStdString(PathOf("result.bmp")));
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ChartExportTest, ANameEndingInBmpGetsASecondOneAndAnExistingFileIsReplaced) {
  SetBenchmark(0);
  Form1->RadioGroup1->SetItemIndex(0);
  { std::ofstream(PathOf("picked.bmp")) << "the picked file"; }
  { std::ofstream(PathOf("picked.bmp.bmp")) << "an old picture"; }
  // The name already ends in .bmp, yet the picture goes to picked.bmp.bmp. The file that was
  // picked must keep its text, while the old file under the longer name must become a real BMP.
  answer_ = PathOf("picked.bmp");
  Form1->SavaAsBitMap1->Click();
  std::ifstream picked(PathOf("picked.bmp"));
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(picked)), {}), "the picked file");
  EXPECT_EQ(ReadBmpSize(PathOf("picked.bmp.bmp")).width, 297);
}

TEST_F(ChartExportTest, CancelWritesNothing) {
  answer_.reset();
  Form1->SaveAsBitMap2->Click();
  EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ChartExportTest, AFileThatCannotBeCreatedShowsTheErrorBoxAndWritesNothing) {
  answer_ = PathOf("missing/result");
  Form1->SaveAsBitMap1->Click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Kind, MessageKind::Error);
  EXPECT_EQ(messages_[0].Text, "ファイル " + PathOf("missing/result.bmp") + " を作成できません.");
  EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(Form1->Widget()->isVisible());
}

TEST_F(ChartExportTest, CopyPutsThePictureOfTheChartOnTheClipboard) {
  for (TMenuItem* item : {Form1->CopyToClipBoad1, Form1->CopyToClipBoad2, Form1->CopyToClipBoad3}) {
    // Clearing first ensures that the image read back comes from this item and not from the one
    // before it.
    QGuiApplication::clipboard()->clear();
    item->Click();
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(297, 209));
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ChartExportTest, APictureShowsTheChartAsItIsNow) {
  Form1->RadioGroup1->SetItemIndex(0);
  answer_ = PathOf("empty");
  Form1->SaveAsBitMap1->Click();
  Form1->Edit2->SetText("5");
  Form1->Button1->Click();
  // A second name keeps the first picture for the comparison. Both have the same size, so a
  // difference can only come from what is drawn.
  answer_ = PathOf("after");
  Form1->SaveAsBitMap1->Click();
  const QImage empty(QString::fromStdString(PathOf("empty.bmp")));
  const QImage after(QString::fromStdString(PathOf("after.bmp")));
  ASSERT_FALSE(empty.isNull());
  EXPECT_EQ(after.size(), empty.size());
  EXPECT_NE(after, empty);  // the job chart now holds the schedule
}

}  // namespace
