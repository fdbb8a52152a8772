#pragma once
// The text engine of a time field: a format of letters (h hours, m minutes,
// s seconds; D, M, Y kept as they are; anything else literal), the value it
// renders and parses, overwrite typing, Up/Down steps and the tidying when
// the field is left. No window.
#include <optional>
#include <QString>

struct TimeValue {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    bool operator==(const TimeValue&) const = default;
};

struct KivTimeEdit {
    QString text;
    int caret = 0;
    bool operator==(const KivTimeEdit&) const = default;
};

class KivTimeFormat {
public:
    explicit KivTimeFormat(QString format = QStringLiteral("hh"), int step = 1)
        : m_strFormat(std::move(format)), m_nStep(step) {}

    const QString& Format() const { return m_strFormat; }
    void SetFormat(const QString& format) { m_strFormat = format; }
    int Step() const { return m_nStep; }
    void SetStep(int step) { m_nStep = step; }
    // The block's 10-minute field: format "mm" with a step other than 1.
    bool IsTenMinuteField() const { return m_strFormat == QStringLiteral("mm") && m_nStep != 1; }

    QString Render(const TimeValue& value, bool allowWide, bool unpadded) const;
    TimeValue Parse(const QString& text) const;
    // Blanks removed; digits with an optional leading sign; false for anything else or nothing.
    static bool ParseInt(const QString& text, int* out);

    // A typed character over the selection [selStart, selEnd); nothing when
    // the field takes it as it is (an empty field, Backspace, '.').
    std::optional<KivTimeEdit> Type(const QString& text, int selStart, int selEnd, QChar ch) const;
    // Up (true) or Down on the unit at the selection; nothing past the format.
    std::optional<QString> StepUnit(const QString& text, int selStart, int selEnd, bool up) const;
    // The text the field keeps when left; previous is the text before the last key.
    QString Leave(const QString& text, const QString& previous) const;

private:
    bool IsLetter(int pos) const;
    int SkipLiterals(int pos) const;

    QString m_strFormat;
    int m_nStep;
};
