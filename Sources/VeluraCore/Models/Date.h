#pragma once

class QDateTime;

// An absolute moment: seconds since 2001-01-01 00:00:00 UTC as a double, the form the state file
// keeps. A plain double would read back to the last bit too, but a type of its own keeps
// moments and durations apart.
struct Date {
    double secondsSinceReference = 0;

    static constexpr double unixOffset = 978307200.0; // 2001-01-01 in Unix seconds

    static Date fromUnixSeconds(double unix) { return Date{unix - unixOffset}; }
    double unixSeconds() const { return secondsSinceReference + unixOffset; }

    static Date fromDateTime(const QDateTime& dateTime);
    QDateTime toDateTime() const; // millisecond precision, for display and calendar work

    // Spelled out rather than <=>: moc cannot parse the spaceship operator in headers it scans.
    friend bool operator==(Date a, Date b) {
        return a.secondsSinceReference == b.secondsSinceReference;
    }
    friend bool operator!=(Date a, Date b) { return !(a == b); }
    friend bool operator<(Date a, Date b) {
        return a.secondsSinceReference < b.secondsSinceReference;
    }
    friend bool operator>(Date a, Date b) { return b < a; }
    friend bool operator<=(Date a, Date b) {
        return a.secondsSinceReference <= b.secondsSinceReference;
    }
    friend bool operator>=(Date a, Date b) { return b <= a; }
    friend Date operator+(Date date, double seconds) {
        return Date{date.secondsSinceReference + seconds};
    }
    friend Date operator-(Date date, double seconds) {
        return Date{date.secondsSinceReference - seconds};
    }
    friend double operator-(Date a, Date b) {
        return a.secondsSinceReference - b.secondsSinceReference;
    }
};
