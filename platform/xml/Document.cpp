/*
 * Creates MSXML documents, loads text or files into them while refusing a DOCTYPE, and rewrites a
 * document whose prefixes differ from those a caller wants. Parse and ParseFile start from a fresh
 * document, set up by CreateDocument before the load; Load reuses the document it is called on if
 * there is one. A load that fails is thrown as a ParseError. WithPrefixes scans the declarations
 * first and only if need be writes the tree out as text and parses that again. The class factory
 * and the count of documents are shared between threads, hence the atomics.
 */
#include "platform/com/Bstr.h"
#include "platform/com/Error.h"
#include "platform/com/Variant.h"
#include "platform/xml/Dom.h"

#include <algorithm>
#include <atomic>
#include <set>

namespace xml {
namespace {

constexpr CLSID kDocumentClass{0xF5078F32, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};
constexpr CLSID kSchemaCacheClass{0xF5078F34, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};
constexpr wchar_t kSelectionNamespaces[] = L"SelectionNamespaces";

// Every failure ends as Unavailable and the HRESULT is dropped, so callers can't tell a class that
// isn't registered from a thread without COM.
template <class Interface>
com::Ptr<Interface> CreateObject(const CLSID& classId)
{
    com::Ptr<Interface> object;
    if (FAILED(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, __uuidof(Interface), object.PutVoid())))
        throw Unavailable();
    return object;
}

// CoCreateInstance looks the class up in the registry every time, which costs several times as much as the document
// itself. The documents may live in any apartment, and so may their class object; the module that serves it is pinned,
// so that the object outlives every apartment. Null while that cannot be had.
IClassFactory* DocumentFactory()
{
    static std::atomic<IClassFactory*> found = nullptr;
    if (IClassFactory* factory = found.load())
        return factory;

    com::Ptr<IClassFactory> factory;
    if (FAILED(CoGetClassObject(kDocumentClass, CLSCTX_INPROC_SERVER, nullptr, __uuidof(IClassFactory),
                                factory.PutVoid())))
        return nullptr;
    HMODULE server = nullptr;
    // The first pointer-sized field of a COM object is its vtable pointer, and the table lies
    // within the module that implements the object. With FROM_ADDRESS the call below takes such an
    // address in place of a name, hence the odd type. PIN keeps the module loaded until the
    // process ends, so the handle needs no release.
    const auto* table = *reinterpret_cast<const wchar_t* const*>(factory.Get());
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN, table, &server))
        return nullptr;
    IClassFactory* expected = nullptr;
    // Two threads may get here together. The first stores its factory and gives up its reference
    // through Detach. The other finds the stored pointer in `expected` and returns that, while its
    // own factory is released on the way out.
    if (found.compare_exchange_strong(expected, factory.Get()))
        return factory.Detach(); // held for the life of the process
    return expected;
}

std::atomic<std::size_t> documentsMade = 0;

com::Ptr<IXMLDOMDocument2> NewDocument()
{
    // Counted before the attempt, so a creation that throws is counted as well.
    ++documentsMade;
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    // The apartment's type is of no interest; the call fails on a thread where COM isn't
    // initialised. Such a thread must not use the cached factory, which would hand it a document
    // regardless. It goes through CoCreateInstance instead, whose failure becomes Unavailable.
    IClassFactory* const factory = SUCCEEDED(CoGetApartmentType(&type, &qualifier)) ? DocumentFactory() : nullptr;
    if (!factory)
        return CreateObject<IXMLDOMDocument2>(kDocumentClass);
    com::Ptr<IXMLDOMDocument2> document;
    if (FAILED(factory->CreateInstance(nullptr, __uuidof(IXMLDOMDocument2), document.PutVoid())))
        throw Unavailable();
    return document;
}

Document CreateDocument(const SchemaCache* schemas)
{
    const auto document = NewDocument();
    const VARIANT_BOOL validate = schemas ? VARIANT_TRUE : VARIANT_FALSE;
    // With async off a load returns only once parsing is done, so its result and the parse error
    // can be read right after it. The options steer the parse and therefore have to be set before
    // it.
    com::Check(document->put_async(VARIANT_FALSE));
    com::Check(document->put_validateOnParse(validate));
    com::Check(document->put_resolveExternals(validate)); // XDR schemas are found this way only
    if (schemas)
        com::Check(document->putref_schemas(com::Variant(Dom::Of(*schemas)).To(VT_DISPATCH)));
    // Not every MSXML 3 knows this property, so the loads look for a DOCTYPE themselves too.
    document->setProperty(com::Bstr(L"ProhibitDTD"), com::Variant(true));
    return Dom::AsDocument(Dom::Wrap(document));
}

ParseError DoctypeRefusal()
{
    ParseError error;
    error.code = E_FAIL;
    error.reason = L"A DOCTYPE is not allowed.";
    return error;
}

// Where the text has a NUL, which XML does not allow: MSXML would read it only so far.
ParseError NulRefusal(std::size_t position)
{
    ParseError error;
    error.code = E_FAIL;
    error.filePosition = static_cast<long>(position);
    error.reason = L"A NUL character is not allowed.";
    return error;
}

// Every detail is optional: what the parser cannot tell stays empty.
ParseError LastError(IXMLDOMDocument2& document)
{
    ParseError error;
    com::Ptr<IXMLDOMParseError> record;
    if (FAILED(document.get_parseError(record.Put())) || !record)
        return error;
    const auto text = [&](auto property) {
        com::Bstr value;
        (record.Get()->*property)(value.Put());
        return value.Text();
    };
    record->get_errorCode(&error.code);
    record->get_line(&error.line);
    record->get_linepos(&error.linePosition);
    record->get_filepos(&error.filePosition);
    error.reason = text(&IXMLDOMParseError::get_reason);
    error.sourceText = text(&IXMLDOMParseError::get_srcText);
    error.url = text(&IXMLDOMParseError::get_url);
    return error;
}

// Only comments and processing instructions can stand before a DOCTYPE.
bool HasDoctype(std::wstring_view text)
{
    // Goes from one '<' to the next and passes over comments and instructions whole. In `<?xml
    // version="1.0"?><!-- <!DOCTYPE --><a/>` the DOCTYPE inside the comment is skipped, and `<a`
    // decides: false. An unclosed comment sets `at` to npos, where the next find ends the loop,
    // and the parser is left to report the error.
    for (std::size_t at = text.find(L'<'); at != text.npos; at = text.find(L'<', at)) {
        const std::wstring_view markup = text.substr(at);
        if (markup.starts_with(L"<!--"))
            at = text.find(L"-->", at + 4);
        else if (markup.starts_with(L"<?"))
            at = text.find(L"?>", at + 2);
        else
            return markup.starts_with(L"<!");
    }
    return false;
}

// Writes a document anew with the prefixes that are wanted, declaring each namespace where its names need it.
class PrefixWriter {
public:
    explicit PrefixWriter(std::span<const Prefix> wanted) : m_wanted(wanted) {}

    // Whether a declaration binds a wanted namespace to another prefix, or a wanted prefix to another namespace. Notes
    // every prefix that the document declares, which a prefix made up for a name must not take.
    bool IsNeeded(const Document& document)
    {
        // There is no early return once the answer is known: m_declared must be complete before
        // Write makes up a prefix. So IsNeeded has to run before Write on the same writer.
        bool needed = false;
        for (const Node& element : document.SelectAll(L"//*")) {
            for (const auto& [prefix, uri] : Dom::Declarations(element)) {
                m_declared.insert(prefix);
                // With p wanted for urn:a, a declaration p=urn:a agrees on both sides and q=urn:b
                // on neither, so both are fine. q=urn:a and p=urn:b agree on one side only, and
                // either one calls for a rewrite.
                for (const Prefix& wanted : m_wanted)
                    needed |= (uri == wanted.namespaceUri) != (prefix == wanted.prefix);
            }
        }
        return needed;
    }

    std::wstring Write(const Document& document)
    {
        // Nothing is in scope above the root. The text is moved out at the end, so a writer is
        // good for one document.
        Dom::Namespaces scope;
        for (const Node& child : document.ChildNodes())
            WriteNode(child, scope);
        return std::move(m_text);
    }

private:
    bool IsTaken(std::wstring_view prefix) const
    {
        return std::ranges::any_of(m_wanted, [&](const Prefix& wanted) { return wanted.prefix == prefix; });
    }

    // An attribute can't be in the default namespace, and names of no namespace have no prefix.
    std::wstring PrefixFor(const std::wstring& uri, std::wstring_view written, bool forElement)
    {
        if (uri.empty())
            return {};
        // The wanted prefix comes first, then the written one, then a made-up one. With p wanted
        // for urn:a, a name written q:x in urn:a becomes p:x, while p:y in urn:b can't keep its p
        // and becomes ns0:y.
        for (const Prefix& wanted : m_wanted) {
            if (wanted.namespaceUri == uri && (forElement || !wanted.prefix.empty()))
                return std::wstring(wanted.prefix);
        }
        if (!IsTaken(written) && (forElement || !written.empty()))
            return std::wstring(written);
        // A namespace keeps its made-up prefix for the whole document. If the document itself
        // declares ns0, the loop rejects that and goes on to ns1; the counter never goes back, so
        // two namespaces can't share one.
        auto [generated, added] = m_generated.try_emplace(uri);
        if (added) {
            do
                generated->second = L"ns" + std::to_wstring(m_generatedCount++);
            while (IsTaken(generated->second) || m_declared.contains(generated->second));
        }
        return generated->second;
    }

    static std::wstring Qualified(const std::wstring& prefix, const Node& node)
    {
        return prefix.empty() ? node.BaseName() : prefix + L':' + node.BaseName();
    }

    // `scope` is a copy on purpose: what this element declares reaches its descendants, but not
    // its siblings.
    void WriteElement(const Node& element, Dom::Namespaces scope)
    {
        std::wstring declarations;
        std::vector<std::wstring> boundHere;
        // Adds a declaration to the start tag unless the prefix already means the same here. The
        // first binding of a prefix on an element wins, since a second xmlns attribute of the same
        // name would not be well-formed.
        const auto bind = [&](const std::wstring& prefix, const std::wstring& uri) {
            if (std::ranges::find(boundHere, prefix) != boundHere.end())
                return;
            boundHere.push_back(prefix);
            // A prefix that isn't in scope counts as bound to no namespace. An unprefixed element
            // of no namespace thus gets xmlns="" only below an element that has set a default
            // namespace.
            if (const auto known = scope.find(prefix); known != scope.end() ? known->second == uri : uri.empty())
                return;
            scope[prefix] = uri;
            declarations += (prefix.empty() ? L" xmlns" : L" xmlns:" + prefix) + L"=\"" + Escape(uri) + L'"';
        };

        const std::wstring uri = element.NamespaceUri();
        const std::wstring prefix = PrefixFor(uri, Dom::PrefixOf(element.Name()), true);
        // The element's own name is bound first, then its attributes, and the declarations it
        // merely carried come last, so that those can't take a prefix that a name relies on.
        bind(prefix, uri);
        std::wstring attributes;
        for (const Node& attribute : element.Attributes()) {
            const std::wstring attributeUri = attribute.NamespaceUri();
            const std::wstring attributePrefix = PrefixFor(attributeUri, Dom::PrefixOf(attribute.Name()), false);
            if (!attributeUri.empty())
                bind(attributePrefix, attributeUri);
            attributes +=
                L' ' + Qualified(attributePrefix, attribute) + L"=\"" + Escape(Dom::ValueOf(attribute)) + L'"';
        }
        // What the element declared stays declared, so that the document still names the same namespaces.
        for (const auto& [declaredPrefix, declaredUri] : Dom::Declarations(element)) {
            // An xmlns="" isn't carried over. A descendant of no namespace gets its own from bind
            // if it needs one.
            if (!declaredUri.empty())
                bind(PrefixFor(declaredUri, declaredPrefix, true), declaredUri);
        }

        const std::wstring name = Qualified(prefix, element);
        m_text += L'<' + name + declarations + attributes;
        const std::vector<Node> children = element.ChildNodes();
        if (children.empty()) {
            m_text += L"/>";
            return;
        }
        m_text += L'>';
        for (const Node& child : children)
            WriteNode(child, scope);
        m_text += L"</" + name + L'>';
    }

    void WriteNode(const Node& node, const Dom::Namespaces& scope)
    {
        switch (Dom::TypeOf(node)) {
        case NODE_ELEMENT:
            return WriteElement(node, scope);
        case NODE_TEXT:
        case NODE_CDATA_SECTION:
            // A CDATA section is written as escaped text, so its content is kept but the section
            // itself is not.
            m_text += Escape(Dom::ValueOf(node));
            return;
        case NODE_COMMENT:
            m_text += L"<!--" + Dom::ValueOf(node) + L"-->";
            return;
        case NODE_PROCESSING_INSTRUCTION:
            // The XML declaration shows up as an instruction named xml. It is dropped because the
            // result is parsed again from a wide string, which an encoding named there would not
            // describe.
            if (node.Name() != L"xml")
                m_text += L"<?" + node.Name() + L' ' + Dom::ValueOf(node) + L"?>";
            return;
        case NODE_ENTITY_REFERENCE:
            // The reference is replaced by what it stands for: the rewritten text has no DOCTYPE
            // that could define the entity.
            for (const Node& child : node.ChildNodes())
                WriteNode(child, scope);
            return;
        default:
            return;
        }
    }

    std::span<const Prefix> m_wanted;
    std::set<std::wstring, std::less<>> m_declared;
    std::map<std::wstring, std::wstring, std::less<>> m_generated; // prefixes by namespace
    int m_generatedCount = 0;
    std::wstring m_text;
};

} // namespace

std::wstring Dom::SelectionNamespaces(const Node& node)
{
    com::Variant declarations;
    com::Check(DocumentOf(node)->getProperty(com::Bstr(kSelectionNamespaces), declarations.Put()));
    return declarations.ToText();
}

void Dom::SetSelectionNamespaces(const Node& node, const std::wstring& declarations)
{
    com::Check(DocumentOf(node)->setProperty(com::Bstr(kSelectionNamespaces), com::Variant(declarations)));
}

void Dom::Declare(std::wstring& declarations, std::wstring_view prefix, std::wstring_view namespaceUri)
{
    // The trailing space lets declarations be strung together: p and urn:a append "xmlns:p='urn:a'
    // ". RunQuery searches the list for "xmlns:p=", so this form must stay in step with it.
    declarations += L"xmlns:" + std::wstring(prefix) + L"='" + Escape(namespaceUri) + L"' ";
}

SchemaCache::SchemaCache() : m_schemas(Dom::Share(CreateObject<IXMLDOMSchemaCollection>(kSchemaCacheClass))) {}

bool SchemaCache::Contains(std::wstring_view namespaceUri) const
{
    long count = 0;
    com::Check(m_schemas->get_length(&count));
    for (long i = 0; i < count; ++i) {
        com::Bstr uri;
        com::Check(m_schemas->get_namespaceURI(i, uri.Put()));
        if (uri.Text() == namespaceUri)
            return true;
    }
    return false;
}

void SchemaCache::Add(std::wstring_view namespaceUri, const std::filesystem::path& file)
{
    com::Check(m_schemas->add(com::Bstr(namespaceUri), com::Variant(file.native())));
}

std::size_t DocumentsMade()
{
    return documentsMade;
}

Document Document::Parse(std::wstring_view text, const SchemaCache* schemas)
{
    Document document = CreateDocument(schemas);
    document.Load(text);
    return document;
}

Document Document::ParseFile(const std::filesystem::path& file, const SchemaCache* schemas)
{
    const Document document = CreateDocument(schemas);
    const auto dom = Dom::DocumentOf(document);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // MSXML answers a file that it can't parse with S_FALSE, which is a success code. FAILED would
    // let it through, so the result is compared with S_OK.
    if (dom->load(com::Variant(file.native()), &loaded) != S_OK || !loaded) {
        ParseError error = LastError(*dom);
        // Callers see the path they passed in, whatever form of it the parser recorded.
        error.url = file.native();
        throw error;
    }
    // Load scans its text before parsing; here the parser reads the file itself, so the DOCTYPE is
    // looked for in the finished document.
    com::Ptr<IXMLDOMDocumentType> doctype;
    com::Check(dom->get_doctype(doctype.Put()));
    if (doctype)
        throw DoctypeRefusal();
    return document;
}

void Document::Load(std::wstring_view text)
{
    // A sender may have counted a terminator in with the text; anything behind one is refused.
    if (const std::size_t nul = text.find(L'\0'); nul != text.npos) {
        // "<a/>" followed by two NULs is cut to its four characters. With an x behind the first
        // NUL it is refused, and the error gives position 4.
        if (text.find_first_not_of(L'\0', nul) != text.npos)
            throw NulRefusal(nul);
        text = text.substr(0, nul);
    }
    if (HasDoctype(text))
        throw DoctypeRefusal();
    // An empty Document gets a DOM here. One that is reused must forget the prefixes declared for
    // its former content, or paths would go on resolving them to the old namespaces.
    if (!*this)
        *this = CreateDocument(nullptr);
    else if (!Dom::SelectionNamespaces(*this).empty())
        Dom::SetSelectionNamespaces(*this, {});

    const auto dom = Dom::DocumentOf(*this);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    if (dom->loadXML(com::Bstr(text), &loaded) != S_OK || !loaded)
        throw LastError(*dom);
}

Node Document::Root() const
{
    com::Ptr<IXMLDOMElement> root;
    if (*this)
        com::Check(Dom::DocumentOf(*this)->get_documentElement(root.Put()));
    return Dom::Wrap(root);
}

std::vector<std::wstring> Document::DeclaredNamespaces() const
{
    // In order of first appearance and without duplicates. An xmlns="" in the document adds an
    // empty string to the list.
    std::vector<std::wstring> namespaces;
    for (const Node& element : SelectAll(L"//*")) {
        for (const auto& [prefix, uri] : Dom::Declarations(element)) {
            if (std::ranges::count(namespaces, uri) == 0)
                namespaces.push_back(uri);
        }
    }
    return namespaces;
}

Document Document::WithPrefixes(std::span<const Prefix> prefixes) const
{
    PrefixWriter writer(prefixes);
    // If nothing has to change, the result refers to the same DOM as this document, and a change
    // through one shows in the other. A rewrite gives a separate document, to which nodes selected
    // earlier do not belong.
    return writer.IsNeeded(*this) ? Parse(writer.Write(*this)) : *this;
}

void Document::DeclarePrefix(std::wstring_view prefix, std::wstring_view namespaceUri) const
{
    // Setting the property replaces the whole list, so the old one is read and extended. The
    // declaration serves paths only, leaves the document's markup alone, and lasts until the next
    // Load.
    std::wstring declarations = Dom::SelectionNamespaces(*this);
    Dom::Declare(declarations, prefix, namespaceUri);
    Dom::SetSelectionNamespaces(*this, declarations);
}

} // namespace xml
