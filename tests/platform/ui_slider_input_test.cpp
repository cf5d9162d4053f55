/*
 * Checks the value rules of Slider and the text rules of InputField, both when set from code and
 * when driven by the pointer. Slider tests follow a value from the setter or a press to the
 * clamped result, the change signal and the width of the fill. InputField tests cover the filter
 * alone first, then the order of change and end events, and last an edit that begins with a tap
 * and ends when another element is tapped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/signal/signal.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui_test_support.h"

namespace crease {
namespace {
using uitest::UiWorld;

TEST(UiSlider, ValuesAreClampedRoundedAndNeverNotANumber) {
  struct Case {
    float min, max;
    bool whole;
    float set;
    float expect;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, -3, 0},   {0, 1, false, 7, 1},
      {0, 10, true, 4.6f, 5},      {0, 10, true, 11, 10},  {5, 2, false, 9, 5},  // a range turned upside down reads Min
      {0, 1, false, nan, 0.5f},    {0, 1, false, inf, 0.5f},                      // ignored: keeps 0.5
  };
  for (const auto& c : cases) {
    UiWorld ui;
    auto* s = ui.Box(nullptr, "S", {0, 0}, {400, 40})->AddComponent<Slider>();
    s->Min = c.min;
    s->Max = c.max;
    s->WholeNumbers = c.whole;
    // A start of 0.5 lets the last two rows tell ignoring from clamping: infinity clamped to 0..1
    // would read 1, not 0.5.
    s->SetValueWithoutNotify(0.5f);
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->Value(), c.expect) << c.min << ".." << c.max << " set " << c.set;
  }
}

TEST(UiSlider, NotifiesChangesOnlyAndDrivesItsFill) {
  UiWorld ui;
  SceneNode* n = ui.Box(nullptr, "Bar", {0, 0}, {400, 40});
  auto* s = n->AddComponent<Slider>();
  SceneNode* fill = ui.Rect(n, "Fill", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  s->FillRect = RectTransform::Of(fill);
  SignalSpy<float> spy(s->OnValueChanged);
  s->SetValue(0.25f);
  s->SetValue(0.25f);
  s->SetValueWithoutNotify(0.75f);
  // Only the first call counts: the second repeats the value and the third is silent by request.
  EXPECT_EQ(spy.Count(), 1u);
  UiRect r = RectTransform::Of(fill)->CanvasRect();
  // The silent change still has to reach the fill: 0.75 of 400 is 300 wide, starting at the bar's
  // left edge, 540 - 200 = 340.
  EXPECT_NEAR(r.Width(), 300, 1e-3f);
  EXPECT_NEAR(r.min.x, 340, 1e-3f);
}

TEST(UiSlider, DraggingAlongItSetsTheValueFromThePointer) {
  UiWorld ui;
  auto* s = ui.Box(nullptr, "Bar", {0, 0}, {400, 40})->AddComponent<Slider>();
  // The picture sits on a child while the Slider is on its parent, so a press over the child must
  // still drive the parent.
  ui.Box(s->Node(), "Track", {0, 0}, {400, 40})->AddComponent<Image>();
  ui.Down({340 + 100, 960});
  EXPECT_NEAR(s->Value(), 0.25f, 1e-4f);
  ui.MoveTo({340 + 300, 960});
  EXPECT_NEAR(s->Value(), 0.75f, 1e-4f);
  // Far past the bar's right edge at 740, and off the 1080 wide screen as well; the drag goes on
  // and the value stops at Max.
  ui.MoveTo({2000, 960});
  EXPECT_FLOAT_EQ(s->Value(), 1);
  ui.Up({2000, 960});
}

TEST(UiInputField, FilterKeepsOnlyWhatTheFieldAllows) {
  struct Case {
    InputField::ContentType type;
    int limit;
    bool multiLine;
    const char* in;
    const char* out;
  };
  // A minus sign is kept only in front and a decimal point only once. The literal split after \x7f
  // stops the hex escape from taking the following d as another digit.
  const Case cases[] = {
      {InputField::ContentType::Standard, 0, false, "Level 12", "Level 12"},
      {InputField::ContentType::Standard, 0, false, "a\tb\nc\x7f" "d", "abcd"},
      {InputField::ContentType::Standard, 0, true, "two\nlines", "two\nlines"},
      {InputField::ContentType::Standard, 3, false, "h\xc3\xa9llo", "h\xc3\xa9l"},  // limit counts code points
      {InputField::ContentType::Standard, 0, false, "ok\xff\xfe!", "ok!"},          // invalid bytes dropped
      {InputField::ContentType::Standard, 0, false, "\xc0\xaf", ""},                // overlong form dropped
      {InputField::ContentType::IntegerNumber, 0, false, "-12a3-4", "-1234"},
      {InputField::ContentType::IntegerNumber, 4, false, "123456", "1234"},
      {InputField::ContentType::DecimalNumber, 0, false, "1.2.3", "1.23"},
      {InputField::ContentType::Alphanumeric, 0, false, "a b_c9!", "abc9"},
  };
  UiWorld ui;
  auto* field = ui.Box(nullptr, "F", {0, 0}, {400, 80})->AddComponent<InputField>();
  for (const auto& c : cases) {
    // One field serves all the cases, so each must set all three options or it would inherit those
    // of the case before.
    field->Content = c.type;
    field->CharacterLimit = c.limit;
    field->MultiLine = c.multiLine;
    EXPECT_EQ(field->Filter(c.in), c.out) << c.in;
  }
}

TEST(UiInputField, TypedEntryRaisesChangeThenEndAndShowsInItsLabel) {
  UiWorld ui;
  auto* field = ui.ImageBox(nullptr, "F", {0, 0}, {400, 80})->Node()->AddComponent<InputField>();
  auto* label = ui.Box(field->Node(), "Label", {0, 0}, {380, 60})->AddComponent<Text>();
  auto* placeholder = ui.ImageBox(field->Node(), "Hint", {0, 0}, {380, 60});
  field->TextComponent = label;
  field->Placeholder = placeholder;
  // Set after the label and hint are attached, so that the empty text brings the hint into view
  // before typing starts.
  field->SetTextWithoutNotify("");
  EXPECT_TRUE(placeholder->Enabled());
  std::vector<std::string> events;
  // Both listeners write to one list because the order between the two signals is under test,
  // which separate counters would not show.
  field->OnValueChanged.AddListener([&](std::string s) { events.push_back("changed " + s); });
  field->OnEndEdit.AddListener([&](std::string s) { events.push_back("end " + s); });
  EXPECT_TRUE(field->SetTextAsTyped("42"));
  EXPECT_EQ(events, (std::vector<std::string>{"changed 42", "end 42"}));
  EXPECT_EQ(label->Content, "42");
  EXPECT_FALSE(placeholder->Enabled());
  // The same entry again changes nothing but still ends the edit.
  events.clear();
  field->SetTextAsTyped("42");
  EXPECT_EQ(events, (std::vector<std::string>{"end 42"}));
  field->Interactable = false;
  EXPECT_FALSE(field->SetTextAsTyped("7"));
  EXPECT_EQ(field->GetText(), "42");
}

TEST(UiInputField, TapFocusesAndKeyboardEditsUntilFocusMoves) {
  UiWorld ui;
  auto* field = ui.ImageBox(nullptr, "F", {0, 0}, {400, 80})->Node()->AddComponent<InputField>();
  SignalSpy<std::string> ends(field->OnEndEdit);
  ui.Tap({540, 960});
  ASSERT_TRUE(field->IsFocused());
  field->TypeCharacters("1");
  field->TypeCharacters("\xc3\xa9");
  // Removes the whole two-byte character typed just before. Taking a single byte would leave half
  // of it between the 1 and the 5.
  field->Backspace();
  field->TypeCharacters("5");
  EXPECT_EQ(field->GetText(), "15");
  EXPECT_EQ(ends.Count(), 0u);
  ui.ImageBox(nullptr, "Elsewhere", {0, 500}, {100, 100});
  // The new box is centred 500 above the screen centre, at y = 960 + 500 = 1460. Tapping it takes
  // the focus away, and that ends the edit.
  ui.Tap({540, 1460});
  EXPECT_FALSE(field->IsFocused());
  ASSERT_EQ(ends.Count(), 1u);
  EXPECT_EQ(std::get<0>(ends.calls[0]), "15");
}

}  // namespace
}  // namespace crease
