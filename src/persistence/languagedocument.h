#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace pugi {
class xml_document;
}

// A list element of the language file: the label of a drop-down list (attribute
// `Text`) and its entries (`Item` children) in display order.
struct LanguageList
{
    QString label;
    QStringList items;
};

// One `Item` of a menu element: its text and the position it replaces in the
// pop-up (separators count).
struct LanguageMenuItem
{
    int index = 0;
    QString text;
};

// A menu element of the language file: the pop-up's title (attribute `Text`) and
// the item texts with their positions, in file order.
struct LanguageMenu
{
    QString title;
    std::vector<LanguageMenuItem> items;
};

// The `n`-th entry of `list` counting from 0; empty when there is no such entry.
QString ItemAt(const LanguageList &list, int n);

// One parsed language file (root element `Language`, UTF-8 XML). A section path
// names nested sections below the root, e.g. {"MyBottomView", "ProgramDlg"} or
// "MyBottomView/ProgramDlg". Keys are looked up by name within their section (the
// first element of that name); `Texts` returns every element of a repeated name
// in file order for windows that read the same name several times.
// Lookups never fail: a missing section or key gives an empty text or list.
// Owned by the Messenger; used from the user-interface thread only.
class LanguageDocument
{
public:
    LanguageDocument();
    ~LanguageDocument();
    LanguageDocument(const LanguageDocument &) = delete;
    LanguageDocument &operator=(const LanguageDocument &) = delete;

    // Files above this size are refused without being read.
    static constexpr qint64 MaxFileSizeBytes = 16 * 1024 * 1024;

    // Parses the file at `path`. Returns false, keeping the previous document,
    // when the file cannot be read, is too large, is not well-formed XML or its
    // root element is not `Language`.
    bool Load(const QString &path);
    // The same for a file's bytes already in memory.
    bool LoadFromData(const QByteArray &xml);
    bool IsLoaded() const;

    QString Text(const QStringList &sectionPath, const QString &key) const;
    QString Text(const QString &sectionPath, const QString &key) const;
    QStringList Texts(const QStringList &sectionPath, const QString &key) const;
    QStringList Texts(const QString &sectionPath, const QString &key) const;

    LanguageList List(const QStringList &sectionPath, const QString &key) const;
    LanguageList List(const QString &sectionPath, const QString &key) const;

    // A menu element of section `Menu` (the main window's pop-ups) ...
    LanguageMenu Menu(const QString &key) const;
    // ... or of any other section (the sending windows' menus).
    LanguageMenu Menu(const QStringList &sectionPath, const QString &key) const;

    // The names of the section's child elements in file order (repeats included).
    QStringList ElementNames(const QStringList &sectionPath) const;
    QStringList ElementNames(const QString &sectionPath) const;

    // Splits "A/B" (also "A\B") into {"A", "B"}, dropping empty parts.
    static QStringList SplitSectionPath(const QString &sectionPath);

    // Told of every key looked up through Text, Texts, List and Menu: its section
    // path, the key, and whether the document has it. Empty (the default) for none.
    using LookupObserver = std::function<void(const QStringList &sectionPath, const QString &key, bool found)>;
    void SetLookupObserver(LookupObserver observer) { m_lookupObserver = std::move(observer); }

private:
    void Observe(const QStringList &sectionPath, const QString &key, bool found) const;

    std::unique_ptr<pugi::xml_document> m_document;
    LookupObserver m_lookupObserver;
};
