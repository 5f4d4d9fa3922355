#pragma once
// The privacy policy and the terms, shipped as text under assets/Legal/ and read in the game in
// a scrolling dialog (nothing opens a browser for them). A document's first line is its title;
// blank lines separate paragraphs. Object names: root "LegalDocumentDialog", "LegalCloseButton",
// "DocumentScroll", and one "Paragraph N" label per paragraph.
#include <string>
#include <vector>

namespace tessera {

class Object;

struct LegalDocuments {
    static constexpr const char* kPrivacyPolicy = "Legal/PrivacyPolicy.txt";
    static constexpr const char* kTerms = "Legal/Terms.txt";
};

// The document's paragraphs, its title first; a missing or unreadable document gives a single
// line saying so (logged).
std::vector<std::string> ReadLegalDocument(const std::string& assetPath);

// Opens the document over `parent` (a screen's root); its close button takes it away again.
Object* ShowLegalDocument(Object* parent, const std::string& assetPath);

}  // namespace tessera
