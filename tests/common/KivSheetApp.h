#pragma once
// The start of a sheet program that draws windows: Qt offscreen unless a
// platform was chosen, the font substitutions, an installed app state with
// the fonts the windows draw with, and the folder the PNGs go into.
#include <cstdio>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include "KivSheetFolder.h"
#include "core/KivAppState.h"
#include "guilib/KivFont.h"

// Saves the picture of w, zoom times enlarged, as name in out.
inline bool KivSheetShot(QWidget& w, const QDir& out, const QString& name, int zoom = 1)
{
    QImage image = w.grab().toImage();
    if (zoom > 1)
        image = image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const QString path = out.filePath(name);
    const bool saved = image.save(path, "PNG");
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

class KivSheetApp {
public:
    // folder: where the PNGs go unless the first argument names another.
    KivSheetApp(int& argc, char** argv, const char* folder) : m_app(argc, argv), m_out(KivSheetFolder(argc, argv, folder))
    {
        CKivFont::InstallFontSubstitutions();
        struct Font {
            QFont CKivAppState::*member;
            int size;
            int weight;
        };
        const Font fonts[] = {{&CKivAppState::m_font12, 12, 400},
                              {&CKivAppState::m_font12Bold, 12, 700},
                              {&CKivAppState::m_font14, 14, 400},
                              {&CKivAppState::m_font18Bold, 18, 700},
                              {&CKivAppState::m_font20Bold, 20, 700},
                              {&CKivAppState::m_font11, 11, 400},
                              {&CKivAppState::m_font14Bold, 14, 700},
                              {&CKivAppState::m_font16Bold, 16, 700}};
        for (const Font& f : fonts)
            CKivFont::GetKivFont(m_state.*f.member, f.size, QStringLiteral("Malgun Gothic"), f.weight,
                                 CKivFont::ClearTypeNaturalQuality);
    }

    CKivAppState& State() { return m_state; }
    const QDir& Out() const { return m_out; }

    void LoadLanguage(const QString& file)
    {
        m_state.m_pLanguage->m_strFileName = file;
        m_state.m_pLanguage->Load();
    }

    // The exit status of the program; says so when a PNG could not be written.
    int Exit(bool ok) const
    {
        if (!ok)
            std::fprintf(stderr, "%s: cannot write into %s\n", qPrintable(QCoreApplication::applicationName()),
                         qPrintable(m_out.path()));
        return ok ? 0 : 1;
    }

private:
    struct Offscreen {
        Offscreen() { KivSheetOffscreen(); }
    };
    Offscreen m_offscreen; // before the application
    QApplication m_app;
    CKivAppState m_state;
    CKivAppStateInstall m_install{m_state};
    QDir m_out;
};
