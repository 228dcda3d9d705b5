/*
 * Declares a picker that holds one current index over a list of buttons and signals when a user's
 * click changes it.
 */
#pragma once

#include <QAbstractButton>
#include <QList>
#include <QStringList>
#include <QWidget>

// A segmented control: one rounded track with a segment per choice, the chosen one raised.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QString& label, const QStringList& segments, QWidget* parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    // Null for an index outside the segments, as QList::value returns a default then.
    QAbstractButton* segment(int index) const { return m_segments.value(index); }
    int count() const { return static_cast<int>(m_segments.size()); }

    static constexpr int pickerHeight = 28;

Q_SIGNALS:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QList<QAbstractButton*> m_segments;
    int m_currentIndex = 0;
};
