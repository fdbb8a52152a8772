// Reads text-zone markup of 1000, 10000 and 100000 pieces into a document
// (the translation document the renders use) and, as the reference, the same
// text as HTML into a QTextDocument; prints the time ratio and our time per
// piece at each size, and as its figure how the time per piece grows from
// the smallest size to the largest (1 when the read is linear in the markup).
// Then renders 256 KB of one-character formatted runs against 256 KB of plain
// text, both as markup through the renderer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include "bench/common/KivBenchReporter.h"
#include "documents/richtext/KivRichDrawText.h"
#include "documents/richtext/KivRichEditTranslation.h"

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};

// Pieces alternate bold and plain words, with a font change and a paragraph every tenth.
QString Markup(int pieces)
{
    QString markup;
    for (int i = 0; i < pieces; ++i) {
        if (i % 10 == 0)
            markup += QStringLiteral("<font face=\"arial\" color=\"#%1\" size=\"35\">").arg(i % 256, 6, 16, QChar('0'));
        markup += i % 2 ? QStringLiteral("plain &amp; ") : QStringLiteral("<b>bold</b> ");
        if (i % 10 == 9)
            markup += QStringLiteral("\r<p align=\"center\">");
    }
    return markup;
}

QString Html(int pieces)
{
    QString html;
    for (int i = 0; i < pieces; ++i) {
        if (i % 10 == 0)
            html += QStringLiteral("<p align=\"center\"><span style=\"font-family:arial; color:#%1; font-size:32pt\">")
                        .arg(i % 256, 6, 16, QChar('0'));
        html += i % 2 ? QStringLiteral("plain &amp; ") : QStringLiteral("<b>bold</b> ");
        if (i % 10 == 9)
            html += QStringLiteral("</span></p>");
    }
    return html;
}

void ReadMarkup(benchmark::State& state, int pieces)
{
    const QString markup = Markup(pieces);
    for (auto _ : state) {
        KivRichEditTranslation translation(1.0f);
        translation.SetScale(1.0);
        translation.SetMarkupText(markup);
        benchmark::ClobberMemory();
    }
}

void SetHtml(benchmark::State& state, int pieces)
{
    const QString html = Html(pieces);
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(html);
        benchmark::ClobberMemory();
    }
}

constexpr qsizetype kRenderedBytes = 256 * 1024;

// Markup of one-character runs of about bytes: each in its own bold tags,
// or (mixed) bold and plain in turn.
QString OneCharacterRuns(qsizetype bytes, bool mixed)
{
    QString markup;
    while (markup.size() < bytes)
        markup += mixed ? QStringLiteral("<b>a</b>b") : QStringLiteral("<b>x</b>");
    return markup;
}

QString PlainText()
{
    QString text;
    while (text.size() < kRenderedBytes)
        text += QStringLiteral("ab cd efg ");
    return text;
}

void Render(benchmark::State& state, const QString& markup)
{
    QImage zone(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        KivRichDrawText text(1.0f);
        text.SetMarkupText(markup);
        zone.fill(Qt::transparent);
        QPainter painter(&zone);
        text.Draw(&painter, QRectF(zone.rect()));
        painter.end();
        benchmark::ClobberMemory();
    }
}

std::string Name(const char* what, int pieces)
{
    return std::string(what) + "/" + std::to_string(pieces);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // texts need no display
    QGuiApplication app(argc, argv);
    KivBenchInitialize(argc, argv);
    for (int size : kSizes) {
        for (auto* b : {benchmark::RegisterBenchmark(Name("ReadMarkup", size).c_str(), ReadMarkup, size),
                        benchmark::RegisterBenchmark(Name("SetHtml", size).c_str(), SetHtml, size)})
            b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
    }
    const std::pair<const char*, QString> renders[] = {
        {"RenderRuns", OneCharacterRuns(kRenderedBytes, false)},
        {"RenderPlain", PlainText()},
        {"RenderMixed/64K", OneCharacterRuns(kRenderedBytes / 4, true)},
        {"RenderMixed/256K", OneCharacterRuns(kRenderedBytes, true)},
    };
    for (const auto& [name, markup] : renders)
        benchmark::RegisterBenchmark(name, Render, markup)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    KivMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (int size : kSizes) {
        const double ours = reporter.Time(Name("ReadMarkup", size));
        const double reference = reporter.Time(Name("SetHtml", size));
        if (ours > 0 && reference > 0)
            std::printf("%6d pieces: %.3f us per piece; markup read / QTextDocument::setHtml %.3f\n", size,
                        ours * 1000.0 / size, ours / reference);
    }
    const int small = kSizes[0];
    const int large = kSizes[std::size(kSizes) - 1];
    const double perSmall = reporter.Time(Name("ReadMarkup", small)) / small;
    const double perLarge = reporter.Time(Name("ReadMarkup", large)) / large;
    if (perSmall > 0 && perLarge > 0)
        std::printf("markup read time per piece, %d / %d pieces: %.2f (goal 2 or less)\n", large, small,
                    perLarge / perSmall);
    const double mixedSmall = reporter.Time("RenderMixed/64K");
    const double mixedLarge = reporter.Time("RenderMixed/256K");
    if (mixedSmall > 0 && mixedLarge > 0)
        std::printf("render of bold and plain one-character runs, time per byte at 256 KB / at 64 KB: %.3f "
                    "(goal 1.5 or less)\n",
                    mixedLarge / (4 * mixedSmall));
    const double runsTime = reporter.Time("RenderRuns");
    const double plainTime = reporter.Time("RenderPlain");
    if (runsTime > 0 && plainTime > 0)
        std::printf("render 256 KB one-character runs / 256 KB plain text time: %.3f (goal 2 or less)\n",
                    runsTime / plainTime);
    return 0;
}
