#pragma once

#include "AppStore/StateFileWriter.h"

#include <QByteArray>
#include <QString>

// The file-system steps of saving the state: the folder, the atomic replacement of the file and
// the folder's flush. Failures come back as a human-readable description.
namespace StateFileIo {

// Creates `folder` and any missing parents; a folder that exists already is fine.
bool makeFolders(const QString& folder, QString* error);

// Replaces the file at `path` with `bytes` through a temporary file in the same folder (made by
// `writers`), so the file holds either the whole old or the whole new content, then flushes the
// folder so the rename survives a crash.
bool replaceFile(const QString& path, const QByteArray& bytes,
                 const StateFileWriter::Factory& writers, QString* error);

} // namespace StateFileIo
