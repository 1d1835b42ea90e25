// The tolerant RML parser: an XML subset with HTML-like forgiveness. Malformed
// markup is repaired (unclosed tags closed, stray closers dropped) with a log
// line naming the source and line, never by returning an empty document.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::rml {

class Document;
class Element;

// Parses a whole document: <rml>, <head> (<title>, <link type="text/rcss">,
// <style>) and <body> whose attributes and children go to `document`. Linked
// sheets load through the file interface relative to `sourcePath`.
void parseRmlDocument(std::string_view text, Document& document, const std::string& sourcePath);

// Parses markup as children appended to `parent` (inner RML).
void parseRmlFragment(std::string_view text, Element& parent);

// Decodes &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references; an
// unknown or unterminated entity is kept as written.
std::string decodeEntities(std::string_view text);

}  // namespace vantrel::rml
