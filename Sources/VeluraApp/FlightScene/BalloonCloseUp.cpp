#include "FlightScene/BalloonCloseUp.h"

#include "BalloonPainter.h"
#include "BalloonSkin.h"

#include <QThreadPool>

#include <atomic>
#include <cstring>

// Shared by the bands: each writes its own rows of `image` through `bits` and nothing else, so the
// bands need no lock; the last one to finish makes the picture whole.
struct BalloonCloseUp::Job {
    const BalloonSkin* skin = nullptr;
    bool back = false;
    double scale = 1;
    QImage image;
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int width = 0;
    int height = 0;
    std::atomic<int> bandsLeft{0};
    std::atomic<bool> failed{false};
    std::atomic<bool> dropped{false};

    void paintBand(int band) {
        if (!dropped.load(std::memory_order_relaxed) && !failed.load(std::memory_order_relaxed)) {
            const int top = band * bandRows;
            QImage rows = BalloonPainter::paint(*skin, back, scale, top, bandRows);
            if (!rows.isNull())
                rows = rows.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (rows.isNull() || rows.width() != width || top + rows.height() > height) {
                failed.store(true, std::memory_order_relaxed);
            } else {
                const std::size_t bytes = std::size_t(rows.width()) * 4;
                for (int row = 0; row < rows.height(); ++row)
                    std::memcpy(bits + (top + row) * bytesPerLine, rows.constScanLine(row), bytes);
            }
        }
        bandsLeft.fetch_sub(1, std::memory_order_acq_rel);
    }
};

BalloonCloseUp::BalloonCloseUp(std::int64_t skin, bool back, int width, QThreadPool& pool)
    : m_job(std::make_shared<Job>()) {
    const std::vector<BalloonSkin>& skins = balloonSkins();
    if (skin < 0 || skin >= std::int64_t(skins.size()) || width < 1) {
        m_job->failed = true;
        return;
    }
    m_job->skin = &skins[std::size_t(skin)];
    m_job->back = back;
    m_job->scale = double(width) / BalloonPainter::imageSize.width();
    m_job->image =
        QImage(BalloonPainter::scaledSize(m_job->scale), QImage::Format_ARGB32_Premultiplied);
    if (m_job->image.isNull()) {
        m_job->failed = true;
        return;
    }
    // Detached here, once: the bands only write through the pointer.
    m_job->bits = m_job->image.bits();
    m_job->bytesPerLine = m_job->image.bytesPerLine();
    m_job->width = m_job->image.width();
    m_job->height = m_job->image.height();
    const int bands = (m_job->height + bandRows - 1) / bandRows;
    m_job->bandsLeft = bands;
    for (int band = 0; band < bands; ++band)
        pool.start([job = m_job, band] { job->paintBand(band); });
}

BalloonCloseUp::~BalloonCloseUp() {
    m_job->dropped.store(true, std::memory_order_relaxed);
}

std::optional<QImage> BalloonCloseUp::image() const {
    // The bands' rows, and whether one failed, are seen once the last band is.
    if (m_job->bandsLeft.load(std::memory_order_acquire) != 0 ||
        m_job->failed.load(std::memory_order_relaxed))
        return std::nullopt;
    return m_job->image;
}
