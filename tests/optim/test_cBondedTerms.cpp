// Tests of the bond-angle routine of the bonded energy.
#include <gtest/gtest.h>

#include <cmath>

#include "cBondedTerms.h"

TEST(cBondedTerms, AngleAtTheVertex) {
    cVector3 const origin(0.0, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(cBondedTerms::computeAngle(cVector3(1.0, 0.0, 0.0), origin, cVector3(0.0, 1.0, 0.0)), M_PI / 2);
    // Lengths of the sides do not matter; the vertex is the middle argument.
    EXPECT_DOUBLE_EQ(
        cBondedTerms::computeAngle(cVector3(3.0, 1.0, 1.0), cVector3(1.0, 1.0, 1.0), cVector3(1.0, 1.5, 1.5)),
        M_PI / 2);
    EXPECT_DOUBLE_EQ(cBondedTerms::computeAngle(cVector3(2.0, 0.0, 0.0), origin, cVector3(1.0, 1.0, 0.0)), M_PI / 4);
    EXPECT_DOUBLE_EQ(cBondedTerms::computeAngle(cVector3(2.0, 0.0, 0.0), origin, cVector3(5.0, 0.0, 0.0)), 0.0);
}

TEST(cBondedTerms, StraightAngleIsPiEvenWhenTheCosineRoundsPastMinusOne) {
    cVector3 const origin(0.0, 0.0, 0.0);
    EXPECT_EQ(cBondedTerms::computeAngle(cVector3(1.0, 0.0, 0.0), origin, cVector3(-2.0, 0.0, 0.0)), M_PI);

    // Three collinear points whose cosine, computed as the routine does, comes out as -1 - 2^-52.
    cVector3 const a(1.7990441087961586, -2.0732404607510664, -1.1636501489260942);
    cVector3 const v(2.7657131007284086, -1.7259601133120901, -0.3191679080961507);
    cVector3 const c(3.7520560899205941, -1.3716117905258476, 0.54250154100344294);
    cVector3 const u = a - v;
    cVector3 const w = c - v;
    ASSERT_LT((u | w) / (u.norm() * w.norm()), -1.0);
    double const angle = cBondedTerms::computeAngle(a, v, c);
    EXPECT_FALSE(std::isnan(angle));
    EXPECT_EQ(angle, M_PI);
}
