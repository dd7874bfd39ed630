#include "analysis/rank_diagram.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/report_plot.h"

namespace {

std::vector<const PictureShape*> Texts(const VectorPicture& picture, const std::string& css_class) {
  std::vector<const PictureShape*> texts;
  for (const PictureShape& shape : picture.shapes)
    if (shape.kind == PictureShape::Kind::Text && shape.css_class == css_class) texts.push_back(&shape);
  return texts;
}

// Groups run from each rank as far as the critical difference reaches; one
// inside another is dropped, and so is a setup alone.
TEST(RankDiagramTest, TiedGroupsAreTheLongestRunsWithinTheCriticalDifference) {
  // By rank: 2 (1.0), 0 (1.5), 4 (2.9), 1 (3.0), 3 (4.6).
  const std::vector<double> ranks = {1.5, 3.0, 1.0, 4.6, 2.9};
  EXPECT_EQ(TiedGroups(ranks, 1.6), (std::vector<std::vector<int>>{{2, 0}, {0, 4, 1}, {1, 3}}));
  EXPECT_EQ(TiedGroups(ranks, 0.2), (std::vector<std::vector<int>>{{4, 1}}));
  EXPECT_EQ(TiedGroups(ranks, 10), (std::vector<std::vector<int>>{{2, 0, 4, 1, 3}}));
  EXPECT_TRUE(TiedGroups(ranks, 0.05).empty());
}

TEST(RankDiagramTest, EachSetupHangsFromItsRankAndIsNamedOnTheSideNearerToIt) {
  RankDiagram diagram;
  diagram.title = "Mean ranks over 8 instances";
  diagram.labels = {"p20", "p50", "p100", "p200", "p400"};
  diagram.mean_ranks = {1.5, 3.0, 1.0, 4.6, 2.9};
  diagram.critical_difference = 1.6;
  const VectorPicture picture = DrawRankDiagram(diagram);
  EXPECT_GE(picture.width, kReportPlotWidth);
  std::vector<std::string> left, right;
  for (const PictureShape* text : Texts(picture, "setup"))
    (text->anchor == PictureShape::Anchor::End ? left : right).push_back(text->text);
  // The best three at the left, the others at the right, the outermost ranks
  // nearest the axis (first).
  EXPECT_EQ(left, (std::vector<std::string>{"p100 (1.00)", "p20 (1.50)", "p400 (2.90)"}));
  EXPECT_EQ(right, (std::vector<std::string>{"p50 (3.00)", "p200 (4.60)"}));
  std::vector<std::string> ticks;
  for (const PictureShape* text : Texts(picture, "tick")) ticks.push_back(text->text);
  EXPECT_EQ(ticks, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  ASSERT_EQ(Texts(picture, "critical-difference").size(), 1u);
  EXPECT_EQ(Texts(picture, "critical-difference").front()->text, "critical difference 1.60");
  // A bar per group: the only lines 3 wide.
  EXPECT_EQ(std::count_if(picture.shapes.begin(), picture.shapes.end(),
                          [](const PictureShape& shape) { return shape.stroke_width == 3; }),
            3);
  // Every text inside the picture, the labels clear of the axis's ends.
  for (const PictureShape& shape : picture.shapes) {
    if (shape.kind != PictureShape::Kind::Text) continue;
    const double width = PictureTextWidth(shape.text, shape.font_size, shape.bold);
    const double from = shape.anchor == PictureShape::Anchor::Start    ? shape.x
                        : shape.anchor == PictureShape::Anchor::Middle ? shape.x - width / 2
                                                                       : shape.x - width;
    EXPECT_GE(from, 0) << shape.text;
    EXPECT_LE(from + width, picture.width) << shape.text;
    EXPECT_LE(shape.y, picture.height) << shape.text;
  }

  // A critical difference beyond the last rank stretches the axis to hold it.
  diagram.labels = {"a", "b"};
  diagram.mean_ranks = {1.25, 1.75};
  diagram.critical_difference = 2.5;
  const VectorPicture stretched = DrawRankDiagram(diagram);
  std::vector<std::string> wider;
  for (const PictureShape* text : Texts(stretched, "tick")) wider.push_back(text->text);
  EXPECT_EQ(wider, (std::vector<std::string>{"1", "2", "3", "4"}));
}

}  // namespace
