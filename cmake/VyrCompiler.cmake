# Floating-point and code-generation flags per compiler, as VYR_FP_FLAGS.
#
# The methods need every operation kept as written: no FMA contraction, no
# reassociation, no constant folding under an assumed rounding mode, no
# operation dropped because only its exception flag is wanted, and signalling
# NaNs treated as such.  The instruction set is AVX without AVX2 or FMA.
#
# g++ says this with -frounding-math and -fsignaling-nans; -fno-ipa-icf keeps
# implementations with identical code at distinct addresses, which the slot
# table relies on (distinct names, distinct implementations).
#
# clang has no -fsignaling-nans and no interprocedural identical-code folding
# to turn off.  Its strict floating-point model (rounding mode unknown,
# exceptions observable) is the equivalent of -frounding-math with
# -fsignaling-nans: no folding, no dropping of operations that raise.
set(VYR_ISA_FLAGS -mavx -mno-avx2 -mno-fma)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(VYR_FP_FLAGS ${VYR_ISA_FLAGS} -ffp-contract=off -fno-fast-math
      -frounding-math -fno-math-errno -fsignaling-nans -fno-ipa-icf)
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(VYR_FP_FLAGS ${VYR_ISA_FLAGS} -ffp-contract=off -fno-fast-math
      -frounding-math -fno-math-errno -ffp-exception-behavior=strict)
else()
  message(WARNING "untested compiler ${CMAKE_CXX_COMPILER_ID}: using the g++ flags")
  set(VYR_FP_FLAGS ${VYR_ISA_FLAGS} -ffp-contract=off -fno-fast-math
      -frounding-math -fno-math-errno -fsignaling-nans -fno-ipa-icf)
endif()
