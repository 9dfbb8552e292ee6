/*
 * Parses a language XML file into a pugixml document and answers lookups of display texts by
 * section path and key. Load reads a size-bounded regular file and hands the bytes to
 * LoadFromData, which replaces the held document only after parsing and the root check succeed, so
 * a failed load keeps the previous document. Each lookup walks from the root element through
 * FindSection or FindKey, reports the key to the optional lookup observer, and converts the node's
 * UTF-8 text to QString. Before the first successful load m_document is null, and every lookup
 * gives an empty result.
 */
#include "persistence/languagedocument.h"

#include "persistence/safefile.h"

#include <QFile>

#include <pugixml.hpp>

namespace {

const char RootName[] = "Language";
const char ItemName[] = "Item";
const char TextAttribute[] = "Text";
const char IndexAttribute[] = "Index";

QString FromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Walks down the section path one named child at a time; an empty node when a
// section is missing. The depth is the caller's path length, never the file's.
pugi::xml_node FindSection(const pugi::xml_document *document, const QStringList &sectionPath)
{
    if (!document)
        return {};
    // The walk starts at the root element, so an empty path addresses the root itself:
    // ElementNames({}) lists the root's children, and Text({}, "X") reads a direct child X of the
    // root.
    pugi::xml_node node = document->document_element();
    for (const QString &name : sectionPath) {
        // Once a step misses, the node stays empty and the loop stops, so a missing first section
        // ends the walk early.
        if (!node)
            break;
        // child() returns the first child element whose name matches exactly; the match is
        // case-sensitive.
        node = node.child(name.toUtf8().constData());
    }
    return node;
}

pugi::xml_node FindKey(const pugi::xml_document *document, const QStringList &sectionPath,
                       const QString &key)
{
    const pugi::xml_node section = FindSection(document, sectionPath);
    // An empty key counts as missing.
    if (!section || key.isEmpty())
        return {};
    return section.child(key.toUtf8().constData());
}

// A menu position: decimal digits only, surrounding blanks allowed; -1 otherwise.
int ParseIndex(const char *value)
{
    bool ok = false;
    // Only a leading digit is accepted: " 3 " gives 3, while "-1", "+2" and an absent attribute
    // (an empty value) give -1. "3a", or a number too large for int, makes toInt fail and also
    // gives -1.
    const QByteArray text = QByteArray(value).trimmed();
    if (text.isEmpty() || !(text.front() >= '0' && text.front() <= '9'))
        return -1;
    const int index = text.toInt(&ok);
    return ok && index >= 0 ? index : -1;
}

} // namespace

QString ItemAt(const LanguageList &list, int n)
{
    // The bounds check keeps at() from being called out of range; n = -1 or n = size() gives an
    // empty string.
    return n >= 0 && n < list.items.size() ? list.items.at(n) : QString();
}

LanguageDocument::LanguageDocument() = default;
LanguageDocument::~LanguageDocument() = default;

bool LanguageDocument::Load(const QString &path)
{
    // Only a regular file of sane size: a device or a FIFO would read without end.
    const FileReadResult file = ReadRegularFile(path, MaxFileSizeBytes);
    return file.ok() && LoadFromData(file.bytes);
}

bool LanguageDocument::LoadFromData(const QByteArray &xml)
{
    // Checked here as well because bytes may arrive without going through Load.
    if (xml.size() > MaxFileSizeBytes)
        return false;
    // Parsed into a new document so the held one is replaced only on success.
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result =
        document->load_buffer(xml.constData(), size_t(xml.size()), pugi::parse_default, pugi::encoding_auto);
    if (!result)
        return false;
    // Exactly one root element, and it must be `Language`.
    int rootElements = 0;
    // Only element nodes count, so a declaration or comment before the root passes while a second
    // top-level element fails.
    for (pugi::xml_node node = document->first_child(); node; node = node.next_sibling())
        rootElements += node.type() == pugi::node_element ? 1 : 0;
    if (rootElements != 1 || qstrcmp(document->document_element().name(), RootName) != 0)
        return false;
    m_document = std::move(document);
    return true;
}

bool LanguageDocument::IsLoaded() const
{
    return m_document != nullptr;
}

QStringList LanguageDocument::SplitSectionPath(const QString &sectionPath)
{
    QString normalized = sectionPath;
    // "A\\B//C" becomes "A/B//C" and then {"A", "B", "C"}.
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalized.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

void LanguageDocument::Observe(const QStringList &sectionPath, const QString &key, bool found) const
{
    if (m_lookupObserver)
        m_lookupObserver(sectionPath, key, found);
}

QString LanguageDocument::Text(const QStringList &sectionPath, const QString &key) const
{
    const pugi::xml_node node = FindKey(m_document.get(), sectionPath, key);
    // Reported before returning, even with no document loaded, in which case found is false.
    Observe(sectionPath, key, bool(node));
    // child_value() gives the text of the first text child, or an empty string for a missing node,
    // so a missing key gives an empty QString.
    return FromUtf8(node.child_value());
}

QString LanguageDocument::Text(const QString &sectionPath, const QString &key) const
{
    return Text(SplitSectionPath(sectionPath), key);
}

QStringList LanguageDocument::Texts(const QStringList &sectionPath, const QString &key) const
{
    QStringList texts;
    const pugi::xml_node section = FindSection(m_document.get(), sectionPath);
    // Kept in a named QByteArray because its constData() pointer is used on every loop step; a
    // temporary would be gone after the first statement.
    const QByteArray name = key.toUtf8();
    // found means at least one element of that name exists.
    Observe(sectionPath, key, section && !key.isEmpty() && section.child(name.constData()));
    if (!section || key.isEmpty())
        return texts;
    // next_sibling(name) skips elements of other names: <A>1</A><B/><A>2</A> gives {"1", "2"}.
    for (pugi::xml_node node = section.child(name.constData()); node;
         node = node.next_sibling(name.constData()))
        texts.append(FromUtf8(node.child_value()));
    return texts;
}

QStringList LanguageDocument::Texts(const QString &sectionPath, const QString &key) const
{
    return Texts(SplitSectionPath(sectionPath), key);
}

LanguageList LanguageDocument::List(const QStringList &sectionPath, const QString &key) const
{
    LanguageList list;
    const pugi::xml_node node = FindKey(m_document.get(), sectionPath, key);
    Observe(sectionPath, key, bool(node));
    if (!node)
        return list;
    list.label = FromUtf8(node.attribute(TextAttribute).value());
    // Only Item children are collected; other child elements are ignored.
    for (pugi::xml_node item = node.child(ItemName); item; item = item.next_sibling(ItemName))
        list.items.append(FromUtf8(item.child_value()));
    return list;
}

LanguageList LanguageDocument::List(const QString &sectionPath, const QString &key) const
{
    return List(SplitSectionPath(sectionPath), key);
}

LanguageMenu LanguageDocument::Menu(const QString &key) const
{
    return Menu(QStringList{QStringLiteral("Menu")}, key);
}

LanguageMenu LanguageDocument::Menu(const QStringList &sectionPath, const QString &key) const
{
    LanguageMenu menu;
    const pugi::xml_node node = FindKey(m_document.get(), sectionPath, key);
    Observe(sectionPath, key, bool(node));
    if (!node)
        return menu;
    menu.title = FromUtf8(node.attribute(TextAttribute).value());
    for (pugi::xml_node item = node.child(ItemName); item; item = item.next_sibling(ItemName)) {
        // An item without a usable position cannot say what it replaces.
        const int index = ParseIndex(item.attribute(IndexAttribute).value());
        if (index >= 0)
            menu.items.push_back({index, FromUtf8(item.child_value())});
    }
    return menu;
}

QStringList LanguageDocument::ElementNames(const QStringList &sectionPath) const
{
    QStringList names;
    const pugi::xml_node section = FindSection(m_document.get(), sectionPath);
    // With a missing section or no loaded document, the node is empty, first_child() is empty too,
    // and the list stays empty; text nodes are skipped by the type check.
    for (pugi::xml_node node = section.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            names.append(FromUtf8(node.name()));
    }
    return names;
}

QStringList LanguageDocument::ElementNames(const QString &sectionPath) const
{
    return ElementNames(SplitSectionPath(sectionPath));
}
