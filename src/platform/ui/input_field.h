#pragma once
/// InputField: a one-line (or multi-line) text entry.
///
/// Whatever reaches the field, typed or set, passes one filter: invalid UTF-8 and control
/// characters are dropped (a line break stays only in a MultiLine field), the content type
/// keeps only what it allows (IntegerNumber: digits with one leading '-'; DecimalNumber: also
/// one '.'; Alphanumeric: ASCII letters and digits), and CharacterLimit (code points, 0: none)
/// cuts the rest. OnValueChanged(text) follows every change of the text except through
/// SetTextWithoutNotify; OnEndEdit(text) follows the end of an edit (focus lost, Enter,
/// or a whole typed entry through SetTextAsTyped).
///
/// A tap focuses the field (the interface system keeps one focused field); a front end with
/// a keyboard sends TypeCharacters / Backspace / EndEdit to `UiSystem::Focused()`.
#include <string>

#include "platform/signal/signal.h"
#include "platform/ui/selectable.h"

namespace crease {

class Text;

class InputField : public Selectable {
  CREASE_COMPONENT(InputField)
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

  int CharacterLimit = 0;
  ContentType Content = ContentType::Standard;
  bool MultiLine = false;
  /// The label that shows the text; optional.
  Ref<Text> TextComponent;
  /// Shown while the text is empty; optional.
  Ref<Graphic> Placeholder;
  Signal<std::string> OnValueChanged;
  Signal<std::string> OnEndEdit;

  void Reflect(Reflector& r) override;

  const std::string& GetText() const { return _text; }
  /// Replaces the text (filtered); raises OnValueChanged when it changes.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  /// Enters a whole text as a player would: refused (false) when not interactable;
  /// otherwise replaces the text (filtered), raises OnValueChanged when it changed, then
  /// OnEndEdit.
  bool SetTextAsTyped(std::string_view text);

  // --- keyboard (front ends) --------------------------------------------------------------
  bool IsFocused() const;
  /// Appends typed characters (filtered) at the end; raises OnValueChanged.
  void TypeCharacters(std::string_view utf8);
  /// Removes the last code point; raises OnValueChanged.
  void Backspace();
  /// Ends the edit: raises OnEndEdit with the current text.
  void EndEdit();

  /// The filter above, applied to a text (exposed for tests and tools).
  std::string Filter(std::string_view text) const;

  void OnPointerUp(Vec2 screenPoint, bool over) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateVisuals();
  std::string _text;
};

}  // namespace crease
