/*
 * Checks the defaults of an application state, how installed states nest, and the decoding of PNG
 * resources. KivApp() returns the innermost installed state, and the end of an install's scope
 * brings back the one before. Installs must therefore end in reverse order, which nested blocks
 * ensure.
 */
#include <gtest/gtest.h>

#include "core/KivAppState.h"
#include "core/KivResourceBitmap.h"

TEST(AppState, DefaultsWithoutAnyWindow)
{
    CKivAppState state;
    EXPECT_EQ(state.m_fDpiScale, 1.0f);
    EXPECT_EQ(state.m_nLocation, 2);
    EXPECT_NE(state.m_pLanguage, nullptr);
    EXPECT_EQ(state.m_pTemplateWnd, nullptr);
    EXPECT_EQ(state.m_pScheduleWnd, nullptr);
    EXPECT_TRUE(state.m_galleryItems.empty());
}

TEST(AppState, InstallsNestAndRestoreTheOuterState)
{
    CKivAppState& fallback = KivApp();
    CKivAppState outer;
    EXPECT_EQ(&KivApp(), &fallback); // made is not installed
    {
        CKivAppStateInstall outerInstall(outer);
        EXPECT_EQ(&KivApp(), &outer);
        {
            CKivAppState inner;
            CKivAppStateInstall innerInstall(inner);
            EXPECT_EQ(&KivApp(), &inner);
        }
        EXPECT_EQ(&KivApp(), &outer);
    }
    EXPECT_EQ(&KivApp(), &fallback);
}

TEST(ResourceBitmap, DecodesOwnPixels)
{
    const QImage image = LoadPngResource(9001);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    // An image that cannot be loaded comes back null, so callers test isNull() and get no
    // exception.
    EXPECT_TRUE(LoadPngResource(9002).isNull());
    EXPECT_TRUE(CreateBitmapFromResource(KivResource{}).isNull());
}
