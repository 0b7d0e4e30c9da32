/*
 * Checks that an error converts to false when default-constructed and to true once it has a
 * domain.
 */
#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(ErrorTest, EmptyDomainMeansNoError)
{
    EXPECT_FALSE(Error());
    const Error failure(
        QStringLiteral("org.textbundle.package"), 3, QStringLiteral("Cannot read the text bundle."));
    EXPECT_TRUE(failure);
    EXPECT_EQ(failure.code, 3);
}
