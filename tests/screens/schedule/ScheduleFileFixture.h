#pragma once
// Schedule files written as a display or a stick would hold them: one
// frame_schedule per entry (a hardware_control when it names a source),
// its playlist entries with GUID FileIDs, paths only where an entry is a
// full path.
#include <utility>
#include <vector>
#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

struct Entry {
    Entry(QString tab_, QString start_, int duration_, QString weekdays_, QStringList files_,
          QString repeat_ = QStringLiteral("day_of_week"), QString source_ = QString())
        : tab(std::move(tab_)), start(std::move(start_)), duration(duration_), weekdays(std::move(weekdays_)),
          files(std::move(files_)), repeat(std::move(repeat_)), source(std::move(source_))
    {
    }
    QString tab; // the attribute's text
    QString start; // "hh:mm:ss"
    int duration; // seconds
    QString weekdays;
    QStringList files; // names, or full paths
    QString repeat;
    QString source; // an input source: a hardware_control
};

// The FileID of file i of a fixture.
inline QString FixtureFileId(int i)
{
    return QStringLiteral("11111111-2222-3333-4444-%1").arg(i, 12, 10, QLatin1Char('0'));
}

inline QByteArray FixtureText(const std::vector<Entry>& entries, const QString& programChildren = QString())
{
    QString controls;
    QString blocks;
    int file = 0;
    for (const Entry& e : entries) {
        const QString times = QStringLiteral("<start_time>%1</start_time><duration>%2</duration>").arg(e.start).arg(e.duration);
        if (!e.source.isEmpty()) {
            controls += QStringLiteral("<hardware_control tab=\"%1\"><weekday>%2</weekday>%3<control_item>"
                                       "<InputSource type=\"%4\"/><volume>5</volume></control_item></hardware_control>\n")
                            .arg(e.tab, e.weekdays, times, e.source);
            continue;
        }
        QString contents;
        for (const QString& f : e.files) {
            const bool full = f.startsWith(QLatin1Char('/'));
            contents += QStringLiteral("<content><content_id>c%1</content_id><duration>10</duration><file><id>%2</id>"
                                       "<name><![CDATA[%3]]></name>%4<size>1</size><hash>h</hash></file></content>\n")
                            .arg(file)
                            .arg(FixtureFileId(file), QFileInfo(f).fileName(),
                                 full ? QStringLiteral("<path><![CDATA[%1]]></path>").arg(f) : QString());
            ++file;
        }
        blocks += QStringLiteral("<frame_schedule tab=\"%1\">%2<repeat type=\"%3\"><weekday>%4</weekday></repeat>"
                                 "<playlist name=\"p\" id=\"q\"><shuffle>False</shuffle>\n%5</playlist></frame_schedule>\n")
                      .arg(e.tab, times, e.repeat, e.weekdays, contents);
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<program><program_id>prog</program_id>"
                          "<program_name>Week</program_name><version>1</version>\n%1%2<screen><screen_index>0</screen_index>"
                          "<frame is_main_frame=\"true\"><frame_index>0</frame_index>\n%3</frame></screen></program>\n")
        .arg(programChildren, controls, blocks)
        .toUtf8();
}
