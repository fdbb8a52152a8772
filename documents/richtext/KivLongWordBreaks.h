#pragma once
// Qt lays out each line of a paragraph in word mode first and scans the
// whole word the line starts in before it breaks that word anywhere, so a
// word many lines long costs its length for each of its lines. These breaks
// put a zero-width space where such a word breaks anyway, so that each line
// scans at most two lines of it. The first break of a word gets none, so the
// word still starts a line of its own; the breaks shape as nothing and keep
// kerning across them. In a justified paragraph the lines cut inside a word
// spread their gap over one more point (a fraction of a pixel a character).
#include <vector>

class QPaintDevice;
class QTextDocument;

class KivLongWordBreaks {
public:
    // Words of fewer characters are left to the layout.
    static constexpr int kLongWord = 64;

    // Whether the document holds a word of kLongWord characters or more.
    static bool Any(const QTextDocument& doc);

    // Puts the breaks for lines of width (less each paragraph's indent) into
    // the document, laid out on device; the breaks of the last call go first.
    // Lay the document out unwrapped while this runs, so that no edit lays it
    // out at a width without its breaks.
    void Place(QTextDocument& doc, const QPaintDevice* device, int width);
    // Takes the placed breaks out of the document again.
    void Remove(QTextDocument& doc);
    // Forgets the placed breaks (the document's text was replaced).
    void Forget() { m_placed.clear(); }

private:
    std::vector<int> m_placed; // document positions of the breaks, ascending
};
