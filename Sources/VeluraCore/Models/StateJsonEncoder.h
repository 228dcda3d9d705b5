#pragma once

#include "Models/AppState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <limits>
#include <optional>
#include <string_view>

// The state file's text (pretty-printed, keys sorted, optional fields without a value left out),
// made a piece at a time in a buffer the encoder reuses: a save hands each piece to the file
// while it is still in the cache and never holds the whole text. Pieces end between two items or
// balloons, so one is longer than `pieceSize` only when a single item is. The state must outlive
// the encoder.
class StateJsonEncoder {
public:
    static constexpr qsizetype defaultPieceSize = 1024 * 1024;
    // The whole text in one piece.
    static constexpr qsizetype wholeText = std::numeric_limits<qsizetype>::max();

    explicit StateJsonEncoder(const AppState& state, qsizetype pieceSize = defaultPieceSize);

    // The next piece, valid until the next call; an empty one once the text is complete. None
    // when a number has no JSON form (a non-finite depth seed or date), with the reason in
    // error(); the text is then lost for good.
    std::optional<QByteArrayView> next();
    const QString& error() const;
    // The buffer the last piece lies in, cut to it; the encoder is spent afterwards.
    QByteArray takeLastPiece();

private:
    enum class Stage { head, items, middle, slots, tail, done };

    // Room for `bound` more bytes in this piece, or null when the piece is full.
    char* room(qsizetype bound);
    // The list's elements from m_next on, while they fit; false when the piece is full first.
    template <typename List, typename Bound, typename Put>
    bool putElements(const List& list, Bound bound, Put put);
    // The text around the lists, once it fits; false when the piece is full.
    bool putFrame(std::string_view text);
    qsizetype boundOf(const TaskItem& item) const;
    void fill();

    const AppState& m_state;
    qsizetype m_pieceSize;
    QByteArray m_buffer;
    qsizetype m_used = 0;
    Stage m_stage = Stage::head;
    qsizetype m_next = 0; // the next item or balloon
    bool m_failed = false;
    QString m_error;
    // The enumerations' raw values as UTF-8, converted once per text rather than once per item.
    std::array<QByteArray, allItemKinds.size()> m_kinds;
    std::array<QByteArray, allReminderModes.size()> m_modes;
    qsizetype m_rawBound = 0; // the most one of them takes, quoted and escaped
};
