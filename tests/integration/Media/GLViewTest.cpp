// The OpenGL view: its layer is the EAGL layer, and binding the surfaces to the view makes
// frames land in that layer's drawable, with the viewport of the view's size.

#include "Graphics/OpenGL/EAGLSimpleView.h"
#include "Graphics/OpenGL/EGLWrapper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(GLView, SurfacesBoundToTheViewDrawIntoItsLayer)
{
    ns::Ref<EAGLSimpleView> view = EAGLSimpleView::create({0, 0, 200, 300});
    ASSERT_NE(dynamic_cast<ca::EAGLLayer*>(&view->layer()), nullptr);
    eagl::Layer& drawable = view->eaglLayer().drawable();
    EXPECT_EQ(drawable.width(), 200);
    EXPECT_EQ(drawable.height(), 300);
    drawable.setFrameInterval(0);

    EGLWrapper::initialize();
    ASSERT_NE(EGLWrapper::getContext(), nullptr);
    // A view without the EAGL layer has nothing to bind.
    ns::Ref<ui::View> plain = ui::View::create({0, 0, 200, 300});
    EGLWrapper::initializeSurfaces(plain.get());
    EXPECT_EQ(EGLWrapper::sViewFramebuffer, 0u);

    EGLWrapper::initializeSurfaces(view.get());
    EXPECT_NE(EGLWrapper::sViewFramebuffer, 0u);
    EXPECT_TRUE(drawable.isOpaque());
    EXPECT_FALSE(drawable.retainedBacking());
    EXPECT_EQ(drawable.colorFormat(), "RGBA8");
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 300);

    EGLWrapper::beginScene();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EGLWrapper::endScene();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(drawable.copyFrame(rgba, width, height));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(rgba[2], 255);
    EXPECT_EQ(rgba[3], 255);
    EXPECT_EQ(drawable.frameCount(), 1u);

    EGLWrapper::shutdownSurfaces();
    EGLWrapper::shutdown();
}
