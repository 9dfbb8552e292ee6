/*
 * Gives a caller two content tools as plain functions. CheckImage validates a screen-data image,
 * and BuildProject builds one from an uploaded project file; both report failure in words.
 */
#include "cli/fleetcontent.h"

#include "cli/imagecommand.h"
#include "model/projectdocument.h"
#include "screendata/screendatabuilder.h"
#include "screendata/screendatavalidator.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QString CheckImage(const QByteArray &image)
{
    const ScreenDataValidation validation =
        ScreenDataValidator::Validate(std::vector<quint8>(image.begin(), image.end()));
    // An empty string means the image passed; otherwise only the first finding is worded.
    return validation.ok() ? QString() : ScreenDataFindingText(validation.findings.front());
}

std::optional<QByteArray> BuildProject(const QByteArray &project, const QString &screenName, QString *failure)
{
    // The loader reads files: the upload goes into a folder of its own.
    QTemporaryDir folder;
    const QString path = folder.filePath(u"upload.qzled"_s);
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(project) != project.size()) {
        *failure = u"the project cannot be stored for building"_s;
        return std::nullopt;
    }
    // The file is closed before loading so the loader finds all written bytes; the temporary
    // folder and its file go when folder leaves scope.
    file.close();
    NodeId screen = NoNode;
    const auto document = LoadProjectScreen(path, screenName.isEmpty() ? std::nullopt : std::optional(screenName),
                                            &screen, failure);
    // The loader's messages quote the temporary path, which is replaced by "the project"; this
    // runs before the failure check, so failure must be non-null even on success.
    failure->replace(u"\""_s + path + u"\""_s, u"the project"_s);
    if (!document)
        return std::nullopt;
    std::vector<quint8> image;
    ScreenDataBuilder builder(*document);
    if (const ScreenDataResult result = builder.BuildScreenData(image, screen); !result.ok()) {
        *failure = ScreenDataFailureText(result);
        return std::nullopt;
    }
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

} // namespace

FleetContentTools MakeFleetContentTools()
{
    return {CheckImage, BuildProject};
}
