// Loads a generated .lfd (skipping bitmaps) and writes it again, against
// xmllint parsing and writing the same file, at three sizes. Prints the time
// per element of each size and the ratio of our time to xmllint's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>
#include <QTemporaryDir>
#include "bench/common/KivBenchTiming.h"
#include "documents/content/KivContent.h"
#include "documents/content/KivImage.h"
#include "documents/content/KivText.h"
#include "documents/content/KivVideo.h"
#include "documents/xml/KivXmlStore.h"
#include "platform/KivMemory.h"
#include "platform/KivResources.h"

namespace {

constexpr int kRuns = 3;
const std::vector<int> kSizes = {10000, 20000, 30000};

// Makes an element of class T with the settings all kinds share. It comes back as the base type,
// so a setter of T itself needs a cast at the caller.
template <typename T>
std::unique_ptr<CKivElement> Element(int kind, const RECT& rect, const QString& path)
{
    auto element = std::make_unique<T>();
    element->SetType(kind);
    element->SetRect(rect);
    element->SetFile(path, 0, true);
    element->SetDuration(10);
    return element;
}

// Blocks of 100 elements: a zone of 80 pictures, a zone of 10 clips, 9 texts
// and an input source.
bool Generate(const QString& path, int elements)
{
    CKivContent content;
    content.SetName(QStringLiteral("Bench"));
    content.SetPlayerType(QStringLiteral("VESTRAN"));
    content.m_nDisplayWidth = 1920;
    content.m_nDisplayHeight = 1080;
    CKivPage& page = content.GetLocalPage();
    // Whole blocks only: 10050 elements would give 100 blocks, so 10000 elements. Sizes should be
    // multiples of 100 to keep the time per element true.
    for (int block = 0; block < elements / 100; ++block) {
        // Moves each block's picture and clip zones down by one pixel, so blocks do not share a
        // rectangle. The values repeat after 1000 blocks, or 100000 elements, well above the
        // default sizes.
        const int y = block % 1000;
        // All 80 pictures have the same rectangle, which is what puts them into one zone; the
        // clips below do the same in the right half.
        for (int i = 0; i < 80; ++i)
            page.AddReadElement(Element<CKivXImage>(KIV_ELEMENT_IMAGE, {0, y, 960, y + 540},
                                                    QStringLiteral("/media/picture%1_%2.jpg").arg(block).arg(i)));
        for (int i = 0; i < 10; ++i)
            page.AddReadElement(Element<CKivXVideo>(KIV_ELEMENT_VIDEO, {960, y, 1920, y + 540},
                                                    QStringLiteral("/media/clip%1_%2.mp4").arg(block).arg(i)));
        for (int i = 0; i < 9; ++i) {
            auto text = Element<CKivText>(KIV_ELEMENT_TEXT, {i * 100, 600, i * 100 + 90, 700}, {});
            static_cast<CKivText&>(*text).SetMarkup(QStringLiteral("<font face=\"arial\" size=\"35\">Text %1</font>").arg(i));
            page.AddReadElement(std::move(text));
        }
        page.AddReadElement(Element<CKivInSrc>(KIV_ELEMENT_INPUTSOURCE, {0, 800, 90, 900}, {}));
    }
    // The order matters: zones are built from the added elements, the element vector is refilled,
    // ExchangeData moves the content into the XML document, and only then can WriteXML save it.
    page.BuildZones();
    page.RePopulateEleVector();
    content.GetXml().ExchangeData(&content, CKivContentXml::ModeWrite);
    const HRESULT hr = content.GetXml().WriteXML(path, content.m_nNodeId, false);
    page.ClearElementList();
    return SUCCEEDED(hr);
}

// The timed step on our side. It takes the same path to the file as Generate, but with the
// elements coming from Load, and it fails if either the load or the write does.
bool LoadAndWrite(const QString& source, const QString& target)
{
    CKivContent content;
    if (FAILED(content.Load(source, true)))
        return false;
    content.GetLocalPage().RePopulateEleVector();
    content.GetXml().ExchangeData(&content, CKivContentXml::ModeWrite);
    const HRESULT hr = content.GetXml().WriteXML(target, content.m_nNodeId, false);
    content.GetLocalPage().ClearElementList();
    return SUCCEEDED(hr);
}

// The time includes starting a shell and xmllint. The quotes keep a path with spaces in one piece.
bool Xmllint(const QString& source, const QString& target)
{
    const QByteArray command = "xmllint --output '" + target.toLocal8Bit() + "' '" + source.toLocal8Bit() + "'";
    return std::system(command.constData()) == 0;
}


} // namespace

// Sizes may be given as arguments (for profiling one size).
int main(int argc, char** argv)
{
    KivTuneAllocator(); // as the studio does
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = kSizes;
    // Declared before the install object, which refers to its templates, so the store is destroyed
    // after it.
    CKivXmlStore store;
    CKivXmlTemplatesInstall install(store.m_templates);
    // Only contents are made here, so a bare root element stands in for the schedule template.
    if (FAILED(store.LoadTemplates(LoadKivResource(FindKivResource(QStringLiteral("XML"), 1511)), "<ROOT/>"))) {
        std::fprintf(stderr, "cannot load the content template\n");
        return 1;
    }
    QTemporaryDir dir;
    std::vector<std::pair<int, double>> ratios;
    std::printf("%10s %14s %14s %8s\n", "elements", "ours us/elem", "xmllint us/el", "ratio");
    for (int elements : sizes) {
        const QString source = dir.filePath(QStringLiteral("bench%1.lfd").arg(elements));
        const QString ours = dir.filePath(QStringLiteral("ours.lfd"));
        const QString reference = dir.filePath(QStringLiteral("xmllint.lfd"));
        if (!Generate(source, elements)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
            return 1;
        }
        const double ourTime = KivMedianSeconds(kRuns, [&] { return LoadAndWrite(source, ours); });
        const double referenceTime = KivMedianSeconds(kRuns, [&] { return Xmllint(source, reference); });
        // KivMedianSeconds returns a negative time as soon as one run fails, so no ratio is worked
        // out from a broken run.
        if (ourTime < 0 || referenceTime < 0) {
            std::fprintf(stderr, "a run failed at %d elements\n", elements);
            return 1;
        }
        // Seconds to microseconds per element: 0.05 s for 10000 elements is 0.05 * 1e6 / 10000 =
        // 5.00.
        std::printf("%10d %14.2f %14.2f %8.2f\n", elements, ourTime * 1e6 / elements, referenceTime * 1e6 / elements,
                    ourTime / referenceTime);
        ratios.emplace_back(elements, ourTime / referenceTime);
        // Each size has its own source file, so it is removed once measured; the two output files
        // are overwritten by the next size.
        QFile::remove(source);
    }
    // A level time per element means the total grows in proportion to the size; a rising one
    // points to a step that grows faster.
    std::printf("flat when us/elem stays level\n");
    for (const auto& [elements, ratio] : ratios)
        std::printf("load and write / xmllint --output at %d elements: %.2f (goal 2 or less)\n", elements, ratio);
    return 0;
}
