// Compares a rendered picture with its reference in tests/draw/reference:
// the picture is also left in the working directory, and with
// TRELLION_UPDATE_REFERENCE=1 it becomes the new reference.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <string>

#include "draw_test_support.h"

namespace trellion::testing {

inline void expectMatchesReference(const QImage& picture, const std::string& name) {
    const QString file = QString::fromStdString(name + ".png");
    picture.save(QDir::current().filePath(file), "PNG");
    const QImage expected = referenceImage("tests/draw/reference/" + file, picture);
    ASSERT_FALSE(expected.isNull()) << "missing reference " << file.toStdString();
    EXPECT_LE(differingPixels(picture, expected, 8), 16)
        << "compare " << file.toStdString() << " in the test's working directory with the reference";
}

}  // namespace trellion::testing
