#pragma once

#include "AppStore/StateFileWriter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileInfo>
#include <QString>

#include <functional>
#include <optional>

// The file-system steps of reading and saving the state: looking at and reading the file, the
// folder, the atomic replacement of the file and the folder's flush. Failures come back as a
// human-readable description.
namespace StateFileIo {

// Far above any real state (60 balloons and 10,000 items take about 3.5 MB). The reader refuses
// a larger file, so the store never writes one.
inline constexpr qint64 maxStateFileSize = qint64(256) * 1024 * 1024;

enum class Presence {
    absent,  // the system says nothing is there: a first start
    present, // something is there, of whatever kind
    unknown, // it cannot be looked at (a folder not searchable, a link loop, …)
};
// Only `absent` may be taken for a first start: a path that cannot be looked at may well hide the
// user's file.
Presence presence(const QString& path);

// The bytes of the regular file at `path` (links followed), at most `limit` of them; none, with
// the reason in *error, for anything else. A named pipe or a device is never opened for reading,
// so it can neither block nor feed endless bytes.
std::optional<QByteArray> readStateFile(const QString& path, qint64 limit, QString* error);

// Where saves of `path` write: through links to the file they lead to.
QFileInfo savedFile(const QString& path);

// Removes what saves of the file at `path` left behind when they were killed between placing
// their temporary and renaming it: regular files named like the file plus "." and the writer's
// six random letters, beside the file (beside a link's target, where the writer puts them).
// Nothing else is touched, not the lock file beside the state nor anyone else's files.
void removeLeftoverTemporaries(const QString& path);

// Creates `folder` and any missing parents, each of them mode 0700; a folder that exists
// already is fine and keeps its mode.
bool makeFolders(const QString& folder, QString* error);

// What a save writes, a piece at a time: the next piece, an empty one at the end, or none when
// the text cannot be made (the reason in *error).
using Pieces = std::function<std::optional<QByteArrayView>(QString* error)>;

// Replaces the file at `path` with the pieces' text through a temporary file in the same folder
// (made by `writers`), so the file holds either the whole old or the whole new content, then
// flushes the folder so the rename survives a crash. Each piece goes to the file as it comes, so
// the whole text is never held at once. A text longer than `maxSize` is refused, as the reader
// would refuse it, and so is one that cannot be made: the old file then stays as it was.
bool replaceFile(const QString& path, const Pieces& text, qint64 maxSize,
                 const StateFileWriter::Factory& writers, QString* error);

} // namespace StateFileIo
