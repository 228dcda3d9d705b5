#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>

class QThreadPool;

// One balloon painted afresh at the size the due presentation shows it, many times its artwork's.
// That takes about a second of one core, so it is painted in bands of rows on a thread pool while
// the frame loop goes on drawing the artwork. Dropping it stops the bands not yet begun; those
// under way finish into a picture nobody keeps.
class BalloonCloseUp {
public:
    static constexpr int bandRows = 64;

    // `skin` as a balloon slot holds it; `width` in device pixels. Nothing is painted for a skin
    // there is no painting of.
    BalloonCloseUp(std::int64_t skin, bool back, int width, QThreadPool& pool);
    ~BalloonCloseUp();
    BalloonCloseUp(const BalloonCloseUp&) = delete;
    BalloonCloseUp& operator=(const BalloonCloseUp&) = delete;

    // The picture once every band is painted; none before, or when it could not be had.
    std::optional<QImage> image() const;

private:
    struct Job;
    std::shared_ptr<Job> m_job;
};
