#pragma once
// InputField: single- or multi-line text entry. Focus (a click, a submit, or
// being selected) starts SDL text input with the field's keyboard hint; typed
// text, Backspace/Delete, arrows (Shift extends the selection), Home/End and
// Ctrl+A/C/V/X edit it; Enter ends a single-line edit (onEndEdit and
// onSubmit), Escape restores the text it had on focus. Every added character
// passes the per-character validation: the content type's rule, or
// onValidateInput when set (return 0 to drop the character). The character
// limit counts code points; 0 means none.
//   InputField
//   InputFieldCaret   draws its field's caret and selection
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PersistentEvent.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

class InputField final : public Selectable, public IUpdateSelectedHandler, public IPointerClickHandler,
                         public ISubmitHandler, public IBeginDragHandler, public IDragHandler {
    QM_OBJECT(InputField, Selectable)
public:
    enum class ContentType { Standard = 0, Autocorrected = 1, IntegerNumber = 2, DecimalNumber = 3, Alphanumeric = 4,
                             Name = 5, EmailAddress = 6, Password = 7, Pin = 8, Custom = 9 };
    enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
    enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    QM_DECLARE_NESTED_ENUM(ContentType)
    QM_DECLARE_NESTED_ENUM(InputType)
    QM_DECLARE_NESTED_ENUM(CharacterValidation)
    QM_DECLARE_NESTED_ENUM(LineType)

    // (text so far, insertion index in code points, added character) -> the character to add, or 0.
    using Validator = std::function<uint32_t(const std::string& text, int charIndex, uint32_t addedChar)>;

    const std::string& text() const { return _text; }
    // Applies the line type, validation and limit; fires onValueChanged when it changed.
    void SetText(const std::string& value) { SetText(value, true); }
    void SetTextWithoutNotify(const std::string& value) { SetText(value, false); }
    Text* textComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* t);
    Graphic* placeholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Graphic* g);
    int characterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);
    ContentType contentType() const { return _contentType; }
    void SetContentType(ContentType t);
    InputType inputType() const { return _inputType; }
    void SetInputType(InputType t) { _inputType = t; _contentType = ContentType::Custom; UpdateLabel(); }
    CharacterValidation characterValidation() const { return _characterValidation; }
    void SetCharacterValidation(CharacterValidation v) { _characterValidation = v; _contentType = ContentType::Custom; }
    TouchScreenKeyboardType keyboardType() const { return _keyboardType; }
    void SetKeyboardType(TouchScreenKeyboardType t) { _keyboardType = t; _contentType = ContentType::Custom; }
    LineType lineType() const { return _lineType; }
    void SetLineType(LineType t) { _lineType = t; _contentType = ContentType::Custom; }
    bool readOnly() const { return _readOnly; }
    void SetReadOnly(bool v) { _readOnly = v; }
    Validator onValidateInput;
    PersistentEventString& onValueChanged() { return _onValueChanged; }
    PersistentEventString& onEndEdit() { return _onEndEdit; }
    PersistentEventString& onSubmit() { return _onSubmit; }
    float caretBlinkRate = 0.85f;
    Color selectionColor{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};

    bool isFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();
    // Caret and selection ends, code point indices.
    int caretPosition() const { return _caret; }
    void SetCaretPosition(int p);
    int selectionAnchorPosition() const { return _anchor; }
    int selectionFocusPosition() const { return _caret; }
    void SetSelection(int anchor, int focus);
    // What one character would become: the validation of the content type.
    uint32_t Validate(const std::string& text, int pos, uint32_t ch) const;

    void OnUpdateSelected(BaseEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;

    // Caret and selection geometry in the text's local space (tests, drawing).
    bool caretVisible() const;

private:
    friend class InputFieldCaret;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void ProcessKeys(BaseEventData* e);
    void SetText(const std::string& value, bool send);
    void Append(uint32_t cp);
    void Insert(uint32_t cp);
    bool DeleteSelection();
    void Backspace();
    void ForwardDelete();
    void MoveCaret(int to, bool extend);
    void SendValueChanged();
    void UpdateLabel();
    void EnsureCaret();
    void Paste(const std::string& s);
    int Length() const;
    std::string SelectedText() const;
    int PositionFromScreen(Vector2 screen, const Component* cam) const;

    Ref<Text> _textComponent;
    Ref<Graphic> _placeholder;
    ContentType _contentType = ContentType::Standard;
    InputType _inputType = InputType::Standard;
    TouchScreenKeyboardType _keyboardType = TouchScreenKeyboardType::Default;
    CharacterValidation _characterValidation = CharacterValidation::None;
    LineType _lineType = LineType::SingleLine;
    int _characterLimit = 0;
    bool _readOnly = false;
    std::string _text;
    PersistentEventString _onValueChanged;
    PersistentEventString _onEndEdit;
    PersistentEventString _onSubmit;

    std::vector<uint32_t> _cps;  // the text as code points, kept in step with _text
    bool _focused = false;
    bool _selectAllOnFocus = true;
    std::string _originalText;
    int _caret = 0;
    int _anchor = 0;
    double _blinkStart = 0.0;
    int64_t _processedFrame = -1;
    int64_t _endedFrame = -1;
    Ref<Graphic> _caretGraphic;
};

// Draws the caret and the selection of its input field over the text.
class InputFieldCaret final : public Graphic {
    QM_OBJECT(InputFieldCaret, Graphic)
public:
    void SetField(InputField* f) { _field = f; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<InputField> _field;
};

}  // namespace qm
