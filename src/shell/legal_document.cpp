/*
 * Turns a text asset into paragraphs and shows them as labels in a scrolling dialog.
 * ReadLegalDocument returns at least one element, even on failure, and ShowLegalDocument depends
 * on that when it takes the first as the dialog's title and the rest as the body.
 */
#include "shell/legal_document.h"

#include <sstream>

#include "config/localization_service.h"
#include "platform/assets.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ui/ui.h"
#include "shell/dialog_look.h"

namespace tessera {

std::vector<std::string> ReadLegalDocument(const std::string& assetPath) {
    std::string text;
    if (!Assets::ReadText(assetPath, text) || text.empty()) {
        TLOG_ERROR("legal document " << assetPath << " could not be read");
        return {Translate("documentUnavailable")};
    }
    std::vector<std::string> paragraphs;
    std::istringstream in(text);
    std::string line, paragraph;
    // Skipping an empty paragraph makes several blank lines in a row count as one, and it keeps
    // empty strings out of the body, where text.back() needs at least one character.
    auto flush = [&] {
        if (!paragraph.empty()) paragraphs.push_back(paragraph);
        paragraph.clear();
    };
    bool first = true;
    while (std::getline(in, line)) {
        // Text with Windows line ends would otherwise keep a '\r' on each line, and a blank line
        // would not be seen as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            // The title line stands alone.
            paragraphs.push_back(line);
            first = false;
            continue;
        }
        if (line.empty()) {
            flush();
        } else {
            paragraph += paragraph.empty() ? line : " " + line;
        }
    }
    // The last paragraph may have no blank line after it.
    flush();
    return paragraphs;
}

Object* ShowLegalDocument(Object* parent, const std::string& assetPath) {
    const std::vector<std::string> paragraphs = ReadLegalDocument(assetPath);
    DialogFrame f = BuildDialogFrame(parent, "LegalDocumentDialog", paragraphs.front(), {980, 1640});
    // Lets the listener notice that the dialog has already been destroyed.
    Ref<Object> root = f.root;
    AddDialogCloseButton(f, "LegalCloseButton")->AddListener([root] {
        if (root) Object::Destroy(root.get());
    });
    UIScrollView* scroll = CreateUIScrollView(f.panel->GetObject(), "DocumentScroll");
    scroll->GetObject()->GetComponent<RectTransform>()->Place(UIAnchor::Bottom, {0, 50}, {880, 1370});
    Object* content = scroll->content->GetObject();
    for (size_t i = 1; i < paragraphs.size(); ++i) {
        // A short paragraph without a full stop is a heading.
        const std::string& text = paragraphs[i];
        const bool heading = text.size() < 40 && text.back() != '.';
        UILabel* label = CreateUILabel(content, "Paragraph " + std::to_string(i), text, heading ? 42 : 36,
                                       heading ? Color::White() : Color::FromHex(0xDDE3F0));
        label->bold = heading;
        label->wrap = true;
        label->fitHeight = true;
        label->SetAlignment(TextAlignH::Left, TextAlignV::Top);
    }
    f.root->SetActive(true);
    return f.root;
}

}  // namespace tessera
