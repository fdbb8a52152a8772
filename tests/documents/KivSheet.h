/*
 * Paints captioned tiles into one image whose size the constructor fixes. A running count gives
 * each added tile the next cell, left to right and then down, and Save writes what has been
 * painted so far.
 */
#pragma once
// A sheet for a person to look at: tiles laid out in rows of columns, each
// with a caption under it, saved as one PNG.
#include <QImage>
#include <QPainter>
#include <QString>
#include "KivSheetFolder.h"
#include "platform/KivImageFile.h"

class KivSheet {
public:
    static constexpr int kCell = 340;
    static constexpr int kCaption = 24;

    KivSheet(int columns, int rows, int cellHeight)
        : m_image(columns * kCell + 20, rows * (cellHeight + kCaption) + 20, QImage::Format_RGB32),
          m_columns(columns), m_cellHeight(cellHeight)
    {
        m_image.fill(QColor(236, 238, 241));
    }

    void Add(const QImage& tile, const QString& caption)
    {
        // With 2 columns and a cell height of 200, the third tile has count 2 and lands at x = 10,
        // y = 10 + 224 = 234. The rows given to the constructor must cover all tiles added.
        const int x = 10 + (m_count % m_columns) * kCell;
        const int y = 10 + (m_count / m_columns) * (m_cellHeight + kCaption);
        ++m_count;
        QPainter p(&m_image);
        if (tile.isNull()) {
            p.setPen(QColor(150, 30, 30));
            p.drawRect(x, y, kCell - 21, m_cellHeight - 1);
            p.drawText(QRect(x, y, kCell - 20, m_cellHeight), Qt::AlignCenter, QStringLiteral("(none)"));
        } else {
            // A tile larger than the cell is shrunk in proportion; a smaller one keeps its own
            // size.
            const QImage shown = tile.width() > kCell - 20 || tile.height() > m_cellHeight
                                     ? tile.scaled(kCell - 20, m_cellHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     : tile;
            p.drawImage(x, y, shown);
        }
        p.setPen(QColor(40, 48, 60));
        p.drawText(QRect(x, y + m_cellHeight + 2, kCell - 20, kCaption - 4), Qt::AlignLeft | Qt::AlignVCenter, caption);
    }

    bool Save(const QString& path) const { return KivSavePng(m_image, path) == 1; }

private:
    QImage m_image;
    int m_columns;
    int m_cellHeight;
    int m_count = 0;
};
