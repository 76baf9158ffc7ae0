"""What each family computes, for the comments of the public header and for
docs/functions.md.  One entry per family of frame/exports.def:

  what      what an element of the result is
  domain    the inputs with an ordinary result, and what the others give
  accuracy  how the accuracy levels of the family differ, where they do
            (empty: the levels promise what the header's preamble says)
  status    the warnings the real types can return (the complex types of a
            family return no warning); a list of status names

The header generator checks that every family of the export list has an
entry here and that no entry is left over.
"""

EXACT = "exact (the correctly rounded result)"

FAMILIES = {
    # ------------------------------------------------------------ explog
    "Exp": dict(
        what="e^x",
        domain="all x; overflow to +Inf above ln(MAX), gradual underflow to "
               "a subnormal or +0 below ln(MIN)",
        status=["vyrWarnOverflow", "vyrWarnUnderflow"]),
    "Expm1": dict(
        what="e^x - 1, accurate also for tiny x",
        domain="all x; overflow to +Inf above ln(MAX); -1 for large negative x",
        status=["vyrWarnOverflow"]),
    "Ln": dict(
        what="natural logarithm ln x",
        domain="x >= 0; ln(+0) = ln(-0) = -Inf (pole); x < 0 gives NaN (domain)",
        status=["vyrWarnPole", "vyrWarnDomain"]),
    "Log10": dict(
        what="decimal logarithm log10 x",
        domain="x >= 0; log10(+-0) = -Inf (pole); x < 0 gives NaN (domain)",
        status=["vyrWarnPole", "vyrWarnDomain"]),
    "Log1p": dict(
        what="ln(1 + x), accurate also for tiny x",
        domain="x >= -1; x = -1 gives -Inf (pole); x < -1 gives NaN (domain)",
        status=["vyrWarnPole", "vyrWarnDomain"]),
    "Pow": dict(
        what="x^y element by element (pSrc1 the base, pSrc2 the exponent)",
        domain="x > 0 for any y, x < 0 for integer y; a negative base with a "
               "non-integer exponent and zero to a negative power give the "
               "domain warning; overflowing and underflowing results are "
               "returned without a warning",
        status=["vyrWarnDomain"]),
    "Powx": dict(
        what="x^val: every element raised to one scalar exponent",
        domain="as Pow: a negative base with a non-integer exponent and zero "
               "to a negative power give the domain warning",
        status=["vyrWarnDomain"]),
    # ------------------------------------------------------------ trig
    "Sin": dict(
        what="sine of x (radians)",
        domain="all finite x, with a full reduction of large arguments; "
               "+-Inf gives NaN (domain)",
        status=["vyrWarnDomain"]),
    "Cos": dict(
        what="cosine of x (radians)",
        domain="all finite x, with a full reduction of large arguments; "
               "+-Inf gives NaN (domain)",
        status=["vyrWarnDomain"]),
    "Tan": dict(
        what="tangent of x (radians)",
        domain="all finite x; +-Inf gives NaN (domain)",
        status=["vyrWarnDomain"]),
    "SinCos": dict(
        what="sine into pDst1 and cosine into pDst2, of the same x",
        domain="all finite x; +-Inf gives NaN in both outputs (domain)",
        status=["vyrWarnDomain"]),
    # ------------------------------------------------------------ invtrig
    "Asin": dict(
        what="arc sine, in [-pi/2, pi/2]",
        domain="-1 <= x <= 1; |x| > 1 gives NaN (domain)",
        status=["vyrWarnDomain"]),
    "Acos": dict(
        what="arc cosine, in [0, pi]",
        domain="-1 <= x <= 1; |x| > 1 gives NaN (domain)",
        status=["vyrWarnDomain"]),
    "Atan": dict(
        what="arc tangent, in [-pi/2, pi/2]",
        domain="all x",
        status=[]),
    "Atan2": dict(
        what="angle of the point (x, y) with y from pSrc1 and x from pSrc2, "
             "in [-pi, pi]",
        domain="all pairs, signed zeros and infinities as in C99 atan2",
        status=[]),
    # ------------------------------------------------------------ hyperbolic
    "Sinh": dict(
        what="hyperbolic sine",
        domain="all x; +-Inf with an overflow warning where |sinh x| exceeds "
               "the range",
        status=["vyrWarnOverflow"]),
    "Cosh": dict(
        what="hyperbolic cosine",
        domain="all x; +Inf with an overflow warning where cosh x exceeds the "
               "range",
        status=["vyrWarnOverflow"]),
    "Tanh": dict(
        what="hyperbolic tangent",
        domain="all x",
        status=[]),
    "Asinh": dict(
        what="inverse hyperbolic sine",
        domain="all x",
        status=[]),
    "Acosh": dict(
        what="inverse hyperbolic cosine",
        domain="x >= 1; x < 1 gives NaN (domain)",
        status=["vyrWarnDomain"]),
    "Atanh": dict(
        what="inverse hyperbolic tangent",
        domain="-1 < x < 1; x = +-1 gives +-Inf (pole); |x| > 1 gives NaN "
               "(domain)",
        status=["vyrWarnPole", "vyrWarnDomain"]),
    # ------------------------------------------------------------ special
    "Erf": dict(
        what="error function erf x",
        domain="all x",
        status=[]),
    "Erfc": dict(
        what="complementary error function 1 - erf x, accurate in the tail",
        domain="all x; +0 with an underflow warning for large x",
        status=["vyrWarnUnderflow"]),
    "ErfInv": dict(
        what="inverse error function",
        domain="-1 < x < 1; x = +-1 gives +-Inf (pole); |x| > 1 gives NaN "
               "(domain)",
        status=["vyrWarnPole", "vyrWarnDomain"]),
    "ErfcInv": dict(
        what="inverse complementary error function",
        domain="0 < x < 2; x = 0 gives +Inf and x = 2 gives -Inf (pole); x "
               "outside [0, 2] gives NaN (domain)",
        status=["vyrWarnPole", "vyrWarnDomain"]),
    "CdfNorm": dict(
        what="standard normal distribution function (1 + erf(x/sqrt 2)) / 2",
        domain="all x; +0 with an underflow warning far in the lower tail",
        status=["vyrWarnUnderflow"]),
    "CdfNormInv": dict(
        what="inverse of the standard normal distribution function",
        domain="0 < x < 1; x = 0 gives -Inf and x = 1 gives +Inf (pole); x "
               "outside [0, 1] gives NaN (domain)",
        status=["vyrWarnPole", "vyrWarnDomain"]),
    # ------------------------------------------------------------ arith
    "Inv": dict(
        what="reciprocal 1/x",
        domain="all x; +-0 gives +-Inf (pole)",
        status=["vyrWarnPole"]),
    "Div": dict(
        what="quotient pSrc1 / pSrc2",
        domain="all pairs; a finite non-zero dividend over +-0 gives +-Inf "
               "(pole)",
        status=["vyrWarnPole"]),
    "Sqrt": dict(
        what="square root",
        domain="x >= 0 (sqrt(-0) = -0); x < 0 gives NaN (domain)",
        status=["vyrWarnDomain"]),
    "InvSqrt": dict(
        what="reciprocal square root 1/sqrt x",
        domain="x > 0; +-0 gives +-Inf (pole); x < 0 gives NaN (domain)",
        status=["vyrWarnPole", "vyrWarnDomain"]),
    "Cbrt": dict(
        what="cube root",
        domain="all x",
        status=[]),
    "InvCbrt": dict(
        what="reciprocal cube root 1/cbrt x",
        domain="all x; +-0 gives +-Inf (pole)",
        status=["vyrWarnPole"]),
    "Pow2o3": dict(
        what="x^(2/3), that is cbrt(x)^2, for every sign of x",
        domain="all x",
        status=[]),
    "Pow3o2": dict(
        what="x^(3/2)",
        domain="x >= 0; x < 0 gives NaN (domain)",
        status=["vyrWarnDomain"]),
    "Hypot": dict(
        what="sqrt(x^2 + y^2) without intermediate overflow or underflow",
        domain="all pairs; an infinite operand gives +Inf, even with a NaN",
        status=[]),
    "Abs": dict(
        what="absolute value; for the complex types the magnitude |z| into a "
             "real array",
        domain="all inputs",
        accuracy="exact for the real types; for the complex types as the "
                 "preamble says",
        status=[]),
    "Add": dict(what="sum pSrc1 + pSrc2", domain="all pairs", accuracy=EXACT,
                status=[]),
    "Sub": dict(what="difference pSrc1 - pSrc2", domain="all pairs",
                accuracy=EXACT, status=[]),
    "Mul": dict(
        what="product pSrc1 * pSrc2",
        domain="all pairs",
        accuracy="exact for the real types; for the complex types as the "
                 "preamble says",
        status=[]),
    "Sqr": dict(what="square x*x", domain="all x", accuracy=EXACT, status=[]),
    "Ceil": dict(what="smallest integer not below x", domain="all x",
                 accuracy=EXACT, status=[]),
    "Floor": dict(what="largest integer not above x", domain="all x",
                  accuracy=EXACT, status=[]),
    "Trunc": dict(what="x rounded toward zero to an integer", domain="all x",
                  accuracy=EXACT, status=[]),
    "Round": dict(what="x rounded to the nearest integer, halfway cases away "
                       "from zero", domain="all x", accuracy=EXACT, status=[]),
    "Rint": dict(what="x rounded to an integer in the caller's rounding mode",
                 domain="all x", accuracy=EXACT, status=[]),
    "NearbyInt": dict(what="x rounded to an integer in the caller's rounding "
                           "mode, without the inexact flag", domain="all x",
                      accuracy=EXACT, status=[]),
    "Modf": dict(what="integer part (toward zero) into pDst1 and the "
                      "fractional part, with the sign of x, into pDst2",
                 domain="all x", accuracy=EXACT, status=[]),
    # ------------------------------------------------------------ complex
    "Conj": dict(what="complex conjugate", domain="all z", accuracy=EXACT,
                 status=[]),
    "Arg": dict(what="argument (phase angle) of z into a real array, in "
                     "[-pi, pi]", domain="all z, as C99 carg", status=[]),
    "CIS": dict(what="cos x + i sin x of a real angle x into a complex array",
                domain="all finite x; +-Inf gives NaN parts", status=[]),
    "MulByConj": dict(what="pSrc1 times the conjugate of pSrc2",
                      domain="all pairs", status=[]),
}
