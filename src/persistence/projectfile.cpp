/*
 * Turns a ProjectDocument into project-file XML and reads such XML back into one, using pugixml.
 * On saving, ProjectText builds a Main element and AddScreen nests each screen's programs, areas
 * and items below it, dividing sizes by the zoom; WriteFile then replaces the file atomically. On
 * loading, a SiblingCursor walks each element's children forward by name, and ReadScreen,
 * ReadProgram and ReadArea each append their record to the document before reading its children. A
 * load therefore stops at the first error with everything before it kept, and only afterwards is
 * the deepest last node selected once.
 */
#include "persistence/projectfile.h"

#include "model/projectdocument.h"
#include "model/projectvalidation.h"
#include "model/propertystrings.h"
#include "persistence/datadirectory.h"
#include "persistence/mediafiles.h"
#include "persistence/safefile.h"
#include "persistence/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pugixml.hpp>

#include <cstring>
#include <optional>
#include <sstream>

namespace {

// --- Numbers as the format reads them: leading blanks, a sign, digits; else 0 ---

qint64 LeadingNumber(const QString &text)
{
    // Blanks are skipped, one sign is taken, then digits until the first other character: "
    // -12ab" gives -12, while "abc" and "+" give 0.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // The check runs after each digit, so the value is at most ten times 0xFFFFFFFF plus 9
        // when it stops, which qint64 holds without overflow.
        if (value > 0xFFFFFFFFll)
            break;  // absurd numbers stop growing; the field keeps its low bits
    }
    return negative ? -value : value;
}

// --- Writing ---

void AddText(pugi::xml_node parent, const char *name, const QString &text)
{
    // The element holds one text child in UTF-8, e.g. <Name>A</Name>.
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

void AddNumber(pugi::xml_node parent, const char *name, qint64 value)
{
    AddText(parent, name, QString::number(value));
}

// "type*value" → Type and Value; `fallback` when there is no "*".
void AddTypedSetting(pugi::xml_node parent, const char *name, const QString &text, const char *fallbackValue)
{
    // The text is split at its first '*' only: "3*16" gives Type "3" and Value "16", "1*a*b" gives
    // Value "a*b", and "16" gives Type "0" with the fallback Value. TypedSetting joins the two
    // back with '*' on reading.
    pugi::xml_node group = parent.append_child(name);
    const qsizetype star = text.indexOf(QLatin1Char('*'));
    if (text.isEmpty() || star < 0) {
        AddText(group, "Type", QStringLiteral("0"));
        AddText(group, "Value", QString::fromUtf8(fallbackValue));
    } else {
        AddText(group, "Type", text.left(star));
        AddText(group, "Value", text.mid(star + 1));
    }
}

QString PlayText(const Program &program)
{
    // Play's form depends on the program type, and ReadPlay parses it by the same type, so Type
    // must match the Play text.
    switch (program.Type) {
    case PlayFixedLength:
        return QString::number(program.FixedLength);
    case PlayTimed: {
        // A 14-digit start (the date of StartDate, the time of StartTime) and a 14-digit end;
        // ReadPlay reads them at offsets 0 and 14.
        QString text = program.StartDate.date().toString(QStringLiteral("yyyyMMdd"))
                       + program.StartTime.time().toString(QStringLiteral("HHmmss"))
                       + program.EndDate.date().toString(QStringLiteral("yyyyMMdd"))
                       + program.EndTime.time().toString(QStringLiteral("HHmmss"));
        // One character per Weekdays entry, with any nonzero value written as '1'; ReadPlay reads
        // the seven characters from offset 28.
        for (qint32 day : program.Weekdays)
            text += day ? QLatin1Char('1') : QLatin1Char('0');
        return text;
    }
    default:
        return QStringLiteral("-");
    }
}

// "a.bmp" → "a_.bmp", repeated while that name exists; the "_" goes into the file
// name, never into a folder name. Copies the file there (a failed copy is not
// reported) and returns the new path in the form of `path`.
QString CopyMediaFile(const QString &path)
{
    // The file name starts after the last '/' or '\\', so a dot in a folder name is not taken as
    // the extension.
    const qsizetype nameStart = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // For "m/a.bmp" the '_' goes before the dot, giving "m/a_.bmp"; for "m.d/a" the dot lies in
    // the folder, so the '_' goes before the name, giving "m.d/_a".
    qsizetype insertAt = dot >= nameStart ? dot : nameStart;
    QString copy = path;
    do {
        copy.insert(insertAt, QLatin1Char('_'));
        // The next '_' goes right after the last one: "m/a_.bmp" becomes "m/a__.bmp".
        ++insertAt;
    } while (QFile::exists(MediaFiles::Resolve(copy)));
    QFile::copy(MediaFiles::Resolve(path), MediaFiles::Resolve(copy));
    return copy;
}

QString StyleText(const Item &item, bool copyMedia)
{
    // For text, picture and table items the first stored property is taken as the media path; an
    // empty one is left as it is.
    QStringList strings = item.StoredProperties();
    const bool hasMediaFile = item.type == KindText || item.type == KindPicture || item.type == KindTable;
    if (copyMedia && hasMediaFile && !strings.isEmpty() && !strings.front().isEmpty())
        strings.front() = CopyMediaFile(strings.front());
    // The properties are joined into one string and then encoded, so Style holds only alphabet and
    // pad characters.
    return EncodeText(JoinProperties(strings));
}

bool AddScreen(pugi::xml_node main, const ProjectDocument &document, NodeId screenNode, bool copyMedia)
{
    const Screen *screen = document.screen(screenNode);
    // A screen node without its record makes ProjectText fail with MissingRecord.
    if (!screen)
        return false;
    // A zoom below 1 counts as 1, so the division never is by zero. The division truncates: widths
    // 130 and 131 at zoom 2 are both saved as 65.
    const int zoom = qMax(1, document.zoom());
    pugi::xml_node display = main.append_child("LEDDisplay");
    AddText(display, "Name", screen->Name);
    AddNumber(display, "Controller", screen->Controller);
    pugi::xml_node comm = display.append_child("CommMode");
    AddNumber(comm, "Mode", screen->CommMode);
    // ReadScreen puts this value back into NetworkKind or PortNumber, depending on CommMode.
    AddNumber(comm, "para1", screen->para1());
    AddNumber(comm, "para2", screen->para2);
    AddNumber(display, "Width", screen->Width / zoom);
    AddNumber(display, "Height", screen->Height / zoom);
    AddNumber(display, "Colors", screen->Colors);
    AddNumber(display, "OE", screen->OE);
    // ScannFrequency and DataFlow are written as constants, and ReadScreen does not read them.
    AddText(display, "ScannFrequency", QStringLiteral("8"));
    AddNumber(display, "DataPolarity", screen->DataPolarity);
    AddText(display, "DataFlow", QStringLiteral("1"));
    AddNumber(display, "RowOrder", screen->RowOrder);
    AddNumber(display, "ScanMode", screen->ScanMode);
    AddNumber(display, "Pixels", screen->Pixels);
    // The fallback Values are used when the setting has no '*'.
    AddTypedSetting(display, "Timing", screen->Timing, "2014-01-16 10:10");
    AddTypedSetting(display, "Switch", screen->Switch, "0|00:00|00:00,0|00:00|00:00");
    AddTypedSetting(display, "Brightness", screen->Brightness, "16");
    AddNumber(display, "ScanFrequency", screen->ScanFrequency);
    // The GPRSDevice values are fixed; the reader does not read them.
    pugi::xml_node gprs = display.append_child("GPRSDevice");
    AddText(gprs, "GPRS1", QStringLiteral("1,2,3"));
    AddText(gprs, "GPRS2", QStringLiteral("4,5,6"));

    for (NodeId programNode : document.childrenOf(screenNode)) {
        const Program *program = document.program(programNode);
        // A child of the screen without a Program record aborts the whole save, not only this
        // program.
        if (!program)
            return false;
        pugi::xml_node programElement = display.append_child("Program");
        AddText(programElement, "Name", program->Name);
        AddNumber(programElement, "Type", program->Type);
        AddText(programElement, "Play", PlayText(*program));
        pugi::xml_node border = programElement.append_child("HasBorder");
        AddNumber(border, "Show", program->Show);
        AddNumber(border, "Border", program->Border);
        AddNumber(border, "Height", program->Height);
        AddNumber(border, "Speed", program->Speed);
        AddNumber(border, "Steps", program->Steps);
        AddNumber(border, "Style", program->Style);
        pugi::xml_node background = programElement.append_child("Background");
        // The Background element is written with fixed values and is not read back.
        AddText(background, "Type", QStringLiteral("1"));
        AddText(background, "FilePath", QStringLiteral("D:\\LED.bmp"));
        AddText(background, "ColorNegate", QStringLiteral("0"));
        AddText(background, "Dither", QStringLiteral("0"));

        for (NodeId areaNode : document.childrenOf(programNode)) {
            const Area *area = document.area(areaNode);
            if (!area)
                return false;
            pugi::xml_node areaElement = programElement.append_child("Area");
            AddText(areaElement, "Name", area->Name);
            AddNumber(areaElement, "Type", area->Type);
            const Rect &r = area->rect;
            // Written as "left,top,right,bottom", each divided by the zoom; ReadArea clamps each
            // corner and stores it as read.
            AddText(areaElement, "Rect", QStringLiteral("%1,%2,%3,%4")
                                             .arg(r.left / zoom).arg(r.top / zoom).arg(r.right / zoom).arg(r.bottom / zoom));
            AddNumber(areaElement, "Border", area->Border);
            AddNumber(areaElement, "Color", area->Color);
            AddNumber(areaElement, "MoveWay", area->MoveWay);
            for (const auto &item : area->Infos) {
                pugi::xml_node info = areaElement.append_child("Info");
                // Each item becomes one Info holding its kind and its encoded properties, in the
                // area's item order.
                AddNumber(info, "Type", item->type);
                AddText(info, "Style", StyleText(*item, copyMedia));
            }
        }
    }
    return true;
}

// Every FileError, whether the open, the write or the commit failed, becomes WriteFailed.
ProjectFileError WriteFile(const QString &path, const QByteArray &text)
{
    // A crash or a full disk never leaves a truncated project behind.
    return WriteFileAtomically(path, text) == FileError::None ? ProjectFileError::None
                                                               : ProjectFileError::WriteFailed;
}

// --- Reading ---

// A position among the children of one element. Find() searches forward from the
// element after the current one; when the name is not found the position stays,
// so the next read takes the element found last (or empty text before any).
class SiblingCursor
{
public:
    // m_current starts null, so the first Find searches from the first child.
    explicit SiblingCursor(pugi::xml_node parent) : m_parent(parent) {}

    bool Find(const char *name)
    {
        // The search only moves forward, so an element that comes before the current one is never
        // found; text and comment nodes are skipped.
        for (pugi::xml_node n = m_current ? m_current.next_sibling() : m_parent.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0) {
                m_current = n;
                return true;
            }
        }
        return false;
    }
    QString Text(const char *name)
    {
        Find(name);
        // Text is empty only while nothing has been found yet. Otherwise a missing name returns
        // the text of the element found last: in ReadScreen, a file without Height takes the Width
        // value.
        return m_current ? QString::fromUtf8(m_current.child_value()) : QString();
    }
    qint64 Number(const char *name) { return LeadingNumber(Text(name)); }
    // The children of the element `name`, or of the current element when it is missing.
    SiblingCursor Enter(const char *name)
    {
        Find(name);
        // When nothing has been found at all, the new cursor's parent is a null node, so every
        // read through it gives empty text and 0.
        return SiblingCursor(m_current);
    }
    pugi::xml_node current() const { return m_current; }

private:
    pugi::xml_node m_parent;
    pugi::xml_node m_current;
};

QString TypedSetting(SiblingCursor &display, const char *name)
{
    // Every group gets its own cursor, but Enter advances the display cursor. A group without Type
    // and Value reads back as "*"; one with Type "3" but no Value reads as "3*3", since Value
    // falls back to Type's element.
    SiblingCursor group = display.Enter(name);
    const QString type = group.Text("Type");
    return type + QLatin1Char('*') + group.Text("Value");
}

std::optional<QDateTime> PlayMoment(const QString &digits)
{
    // A field that is short or not a number reads as 0, which the year, month and day checks below
    // refuse.
    const auto field = [&](int at, int length) { return int(LeadingNumber(digits.mid(at, length))); };
    const int year = field(0, 4), month = field(4, 2), day = field(6, 2);
    const int hour = field(8, 2), minute = field(10, 2), second = field(12, 2);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23
        || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // A day beyond the end of its month carries over into the next.
    const QDate date = QDate(year, month, 1).addDays(day - 1);
    // Only days from 1970 through 3000 are accepted, even though the year check allows 1900
    // onward.
    if (date < QDate(1970, 1, 1) || date > QDate(3000, 12, 31))
        return std::nullopt;
    return QDateTime(date, QTime(hour, minute, second));
}

ProjectFileError ReadPlay(Program &program, const QString &play)
{
    if (program.Type == PlayFixedLength) {
        // The cast keeps the low 16 bits: 70000 becomes 4464.
        program.FixedLength = quint16(LeadingNumber(play));
    } else if (program.Type == PlayTimed) {
        // Characters 0 to 13 hold the start, 14 to 27 the end, and 28 to 34 the weekdays; Play
        // text that is too short yields a zero field that fails the check.
        const auto start = PlayMoment(play.mid(0, 14));
        const auto end = PlayMoment(play.mid(14, 14));
        if (!start || !end)
            return ProjectFileError::BadPlayTime;
        // The Date fields are set to midnight of their day, and the Time fields keep the full
        // moment.
        program.StartDate = QDateTime(start->date(), QTime(0, 0));
        program.StartTime = *start;
        program.EndDate = QDateTime(end->date(), QTime(0, 0));
        program.EndTime = *end;
        for (int day = 0; day < 7; ++day)
            program.Weekdays[day] = qint32(LeadingNumber(play.mid(28 + day, 1)));
    }
    return ProjectFileError::None;
}

ProjectFileError ReadArea(ProjectDocument &document, NodeId programNode, SiblingCursor &areaCursor)
{
    // Name is the only area field that must be present; the search is forward, so it has to come
    // before Type, Rect and the rest.
    if (!areaCursor.Find("Name"))
        return ProjectFileError::MissingElement;
    const QString name = QString::fromUtf8(areaCursor.current().child_value());
    const int kind = int(areaCursor.Number("Type"));
    // An area of an unknown kind stops the load before anything for it is appended.
    if (!IsAreaKind(kind))
        return ProjectFileError::BadItemType;
    auto record = std::make_unique<Area>(kind);
    record->Name = name;
    const QStringList corners = areaCursor.Text("Rect").split(QLatin1Char(','));
    // No screen is wider or taller than 65535 dots: corners beyond cannot be right
    // (the area is refused as outside its screen) and are kept from overflowing.
    const auto corner = [&](int i) {
        // A missing corner is 0, so "10,20,300" gives a bottom of 0; each value is clamped, so
        // "-70000" becomes -65535.
        return i < corners.size() ? int(qBound(qint64(-0xFFFF), LeadingNumber(corners[i]), qint64(0xFFFF))) : 0;
    };
    record->rect = {corner(0), corner(1), corner(2), corner(3)};
    // These casts keep the low bits of what was read, as the fields do on writing.
    record->Border = qint32(areaCursor.Number("Border"));
    record->Color = quint8(areaCursor.Number("Color"));
    record->MoveWay = quint8(areaCursor.Number("MoveWay"));
    // The pointer is taken before the move, because record is empty afterwards; AppendInfo needs
    // the area to add items to it.
    const Area *area = record.get();
    document.AppendArea(programNode, std::move(record));

    // Infos are searched after the area's own fields. Each one is read through its own cursor, and
    // the first failure stops the load with the area and its earlier items kept.
    while (areaCursor.Find("Info")) {
        SiblingCursor info(areaCursor.current());
        // Type must come before Style within an Info, because the search does not go back.
        if (!info.Find("Type"))
            return ProjectFileError::MissingElement;
        const int type = int(LeadingNumber(QString::fromUtf8(info.current().child_value())));
        if (!IsAreaKind(type))
            return ProjectFileError::BadItemType;
        // An Info without Style fails here instead of reusing Type's text.
        if (!info.Find("Style"))
            return ProjectFileError::MissingElement;
        // The strict decoder refuses padding, alphabet or length errors that DecodeText would let
        // through.
        const std::optional<QString> style = DecodeTextStrictly(QString::fromUtf8(info.current().child_value()));
        if (!style)
            return ProjectFileError::BadStyle;
        // The document sizes the item to the area, clips it to the program border
        // and draws it; a media file that cannot be read leaves the item without
        // content, and the load goes on.
        if (!document.AppendInfo(area, type, SplitProperties(*style)))
            return ProjectFileError::BadItemType;
    }
    return ProjectFileError::None;
}

ProjectFileError ReadProgram(ProjectDocument &document, NodeId screenNode, SiblingCursor &programCursor)
{
    if (!programCursor.Find("Name"))
        return ProjectFileError::MissingElement;
    // The program is appended only after Name and Play have been read, so a BadPlayTime leaves no
    // program in the document.
    auto record = std::make_unique<Program>();
    record->Name = QString::fromUtf8(programCursor.current().child_value());
    // Type has to be read before Play, since it decides how ReadPlay parses it.
    record->Type = quint8(programCursor.Number("Type"));
    if (const ProjectFileError error = ReadPlay(*record, programCursor.Text("Play")); error != ProjectFileError::None)
        return error;
    // A missing HasBorder stops the load after the program has been built but before it is
    // appended.
    if (!programCursor.Find("HasBorder"))
        return ProjectFileError::MissingElement;
    SiblingCursor border(programCursor.current());
    record->Show = qint32(border.Number("Show"));
    const qint64 pattern = border.Number("Border");
    record->Speed = quint8(border.Number("Speed"));
    record->Steps = quint8(border.Number("Steps"));
    record->Style = quint8(border.Number("Style"));
    record->SetBorder(int(pattern));
    // The node returned here is the parent for every Area read below.
    const NodeId programNode = document.AppendProgram(screenNode, std::move(record));

    // Areas are searched after HasBorder, and the first area that fails ends the program.
    while (programCursor.Find("Area")) {
        SiblingCursor area(programCursor.current());
        if (const ProjectFileError error = ReadArea(document, programNode, area); error != ProjectFileError::None)
            return error;
    }
    return ProjectFileError::None;
}

ProjectFileError ReadScreen(ProjectDocument &document, SiblingCursor &display)
{
    auto record = std::make_unique<Screen>();
    // No screen element is required; a missing one reads as the element found before it, or as
    // empty text and 0 when there is none.
    record->Name = display.Text("Name");
    record->Controller = quint8(display.Number("Controller"));
    // Without CommMode, the record keeps its default communication fields.
    if (display.Find("CommMode")) {
        SiblingCursor comm(display.current());
        record->CommMode = quint8(comm.Number("Mode"));
        const quint8 para1 = quint8(comm.Number("para1"));
        // The one para1 value is stored in NetworkKind for network communication and in PortNumber
        // for any other mode.
        if (record->CommMode == CommNetwork)
            record->NetworkKind = para1;
        else
            record->PortNumber = para1;
        record->para2 = quint32(comm.Number("para2"));
    }
    record->Width = quint16(display.Number("Width"));
    record->Height = quint16(display.Number("Height"));
    record->Colors = quint8(display.Number("Colors"));
    record->OE = quint8(display.Number("OE"));
    record->DataPolarity = quint8(display.Number("DataPolarity"));
    record->RowOrder = quint8(display.Number("RowOrder"));
    record->ScanMode = quint8(display.Number("ScanMode"));
    record->Pixels = qint32(display.Number("Pixels"));
    record->Timing = TypedSetting(display, "Timing");
    record->Switch = TypedSetting(display, "Switch");
    record->Brightness = TypedSetting(display, "Brightness");
    record->ScanFrequency = quint8(display.Number("ScanFrequency"));
    // The screen is appended before its programs are read, so it stays in the document when one of
    // them fails.
    const NodeId screenNode = document.AppendScreen(std::move(record));

    while (display.Find("Program")) {
        SiblingCursor program(display.current());
        if (const ProjectFileError error = ReadProgram(document, screenNode, program); error != ProjectFileError::None)
            return error;
    }
    return ProjectFileError::None;
}

QString PathOrWorkingCopy(const QString &path)
{
    // An empty path means the working copy, both when saving and when loading.
    return path.isEmpty() ? ProjectFile::WorkingCopyPath() : path;
}

} // namespace

namespace ProjectFile {

QString WorkingCopyPath()
{
    return DataPath(QStringLiteral("LEDProject.qzled"));
}

const char *ErrorText(ProjectFileError error)
{
    switch (error) {
    case ProjectFileError::None: return "none";
    case ProjectFileError::FileNotFound: return "no such file";
    case ProjectFileError::Unreadable: return "not a readable regular file of a sane size";
    case ProjectFileError::NotXml: return "not a project file";
    case ProjectFileError::MissingElement: return "a required element is missing";
    case ProjectFileError::BadItemType: return "an item of a kind this build does not know";
    case ProjectFileError::BadPlayTime: return "a timed program without a valid date and time";
    case ProjectFileError::BadStyle: return "an item's properties cannot be decoded";
    case ProjectFileError::MissingRecord: return "a node without its record";
    case ProjectFileError::WriteFailed: return "cannot be written";
    }
    // Reached only for a value outside the listed errors.
    return "unknown";
}

QString LoadErrorText(const ProjectDocument &document, ProjectFileError error)
{
    QString text = QString::fromLatin1(ErrorText(error));
    // The failed item was never appended, so the selected node is taken as its area.
    const Area *area = document.area(document.selectedNode());
    // The item whose properties failed was not appended: it is the one after the
    // area's items.
    if (error == ProjectFileError::BadStyle && area)
        text += QStringLiteral(": ") + DescribeProjectPlace(document, document.selectedNode(), int(area->Infos.size()) + 1);
    return text;
}

QString KeepDamagedFile(const QString &path, const QDateTime &now)
{
    // For example, ".damaged-" followed by the date and time to the minute is appended to the
    // original path.
    const QString base = path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString target = base;
    // The base name is tried first, then "-2", "-3" and so on through "-999".
    for (int number = 2; QFileInfo::exists(target) && number < 1000; ++number)
        target = base + QLatin1Char('-') + QString::number(number);
    // An empty result means that all the names were taken or the rename failed; in either case the
    // file stays where it was.
    if (QFileInfo::exists(target) || !QFile::rename(path, target))
        return {};
    return target;
}

QByteArray ProjectText(const ProjectDocument &document, NodeId onlyScreen, bool copyMedia, bool *ok)
{
    pugi::xml_document xml;
    // Main is the root that LoadProjectText requires; Verison and AutoUpdate come before the
    // screens and are not read back.
    pugi::xml_node main = xml.append_child("Main");
    AddText(main, "Verison", QStringLiteral(BRIVANE_VERSION));
    AddText(main, "AutoUpdate", QStringLiteral("1"));
    *ok = true;
    for (NodeId screenNode : document.screenNodes()) {
        // NoNode writes every screen; any other value writes only that screen, if it is among the
        // screen nodes.
        if (onlyScreen != NoNode && screenNode != onlyScreen)
            continue;
        if (!AddScreen(main, document, screenNode, copyMedia)) {
            *ok = false;
            return {};
        }
    }
    std::ostringstream out;
    // The declaration is left out here and added by hand below, so that its line ends with CR LF.
    xml.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + QByteArray::fromStdString(out.str());
}

ProjectFileError SaveProject(const ProjectDocument &document, const QString &path, bool copyMedia)
{
    bool ok = false;
    // NoNode selects every screen.
    const QByteArray text = ProjectText(document, NoNode, copyMedia, &ok);
    if (!ok)
        return ProjectFileError::MissingRecord;
    return WriteFile(PathOrWorkingCopy(path), text);
}

ProjectFileError SaveScreen(const ProjectDocument &document, const QString &path, NodeId screenNode)
{
    // Unlike SaveProject, there is no working-copy fallback here.
    if (path.isEmpty())
        return ProjectFileError::WriteFailed;
    // A node without a screen record is refused before any text is built.
    if (!document.screen(screenNode))
        return ProjectFileError::MissingRecord;
    bool ok = false;
    const QByteArray text = ProjectText(document, screenNode, false, &ok);
    if (!ok)
        return ProjectFileError::MissingRecord;
    return WriteFile(path, text);
}

ProjectFileError LoadProject(ProjectDocument &document, const QString &path)
{
    // The file must be a regular file within the project size limit.
    const FileReadResult file = ReadRegularFile(PathOrWorkingCopy(path), FileLimits::ProjectBytes);
    if (file.error == FileError::NotFound)
        return ProjectFileError::FileNotFound;
    // A file that is not regular, is too large, or cannot be opened or read all becomes
    // Unreadable.
    if (!file.ok())
        return ProjectFileError::Unreadable;
    return LoadProjectText(document, file.bytes);
}

ProjectFileError LoadProjectText(ProjectDocument &document, const QByteArray &bytes)
{
    pugi::xml_document xml;
    // encoding_auto lets pugixml detect the encoding from a byte-order mark or the declaration.
    if (!xml.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default, pugi::encoding_auto))
        return ProjectFileError::NotXml;
    // Main must be a top-level element; any other root element gives NotXml.
    const pugi::xml_node main = xml.child("Main");
    if (!main)
        return ProjectFileError::NotXml;
    // Screens are counted beforehand so that a load which appends nothing leaves the selection
    // unchanged.
    const size_t screensBefore = document.screenNodes().size();
    ProjectFileError error = ProjectFileError::None;
    SiblingCursor screens(main);
    // Reading stops at the first error; the screens read before it stay in the document.
    while (error == ProjectFileError::None && screens.Find("LEDDisplay")) {
        SiblingCursor display(screens.current());
        error = ReadScreen(document, display);
    }
    // The node read last is selected once, as the tree shows it after reading;
    // selecting each node as it comes would make loading grow with the square.
    if (document.screenNodes().size() > screensBefore) {
        // Descends through the last child at each level, from the last screen to its last program
        // and then its last area.
        NodeId last = document.screenNodes().back();
        while (!document.childrenOf(last).empty())
            last = document.childrenOf(last).back();
        document.SelectNode(last);
    }
    return error;
}

} // namespace ProjectFile
