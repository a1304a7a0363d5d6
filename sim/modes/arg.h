/*
 * Groups one to ten values of free types into one object with public members arg1 to arg10,
 * numbered by position. Each count has its own specialisation, chosen by the number of type
 * arguments, and the constructor moves its parameters into the members.
 */
#pragma once
// Value tuples that carry several values through one token of an asynchronous call.
#include <utility>

// Declared but not defined: Arg with no types or with more than ten does not compile. Type
// deduction looks only at this template, so callers spell the types out, as in Arg<int, float>(1,
// 2.0f).
template <class... T>
class Arg;

template <class T1>
class Arg<T1> {
 public:
  // Explicit, so a lone value does not turn into an Arg unnoticed. The parameter is taken by
  // value: an lvalue is copied once and then moved, while a temporary is only moved, which lets
  // move-only types such as std::unique_ptr in.
  explicit Arg(T1 a1) : arg1(std::move(a1)) {}
  T1 arg1;
};

template <class T1, class T2>
class Arg<T1, T2> {
 public:
  // Not explicit, so a function returning this type can write return {a, b}.
  Arg(T1 a1, T2 a2) : arg1(std::move(a1)), arg2(std::move(a2)) {}
  T1 arg1;
  T2 arg2;
};

template <class T1, class T2, class T3>
class Arg<T1, T2, T3> {
 public:
  Arg(T1 a1, T2 a2, T3 a3) : arg1(std::move(a1)), arg2(std::move(a2)), arg3(std::move(a3)) {}
  T1 arg1;
  T2 arg2;
  T3 arg3;
};

template <class T1, class T2, class T3, class T4>
class Arg<T1, T2, T3, T4> {
 public:
  // Members are initialised in the order they are declared, whatever the list says, so keep both
  // orders the same.
  Arg(T1 a1, T2 a2, T3 a3, T4 a4)
      : arg1(std::move(a1)), arg2(std::move(a2)), arg3(std::move(a3)), arg4(std::move(a4)) {}
  T1 arg1;
  T2 arg2;
  T3 arg3;
  T4 arg4;
};

template <class T1, class T2, class T3, class T4, class T5>
class Arg<T1, T2, T3, T4, T5> {
 public:
  Arg(T1 a1, T2 a2, T3 a3, T4 a4, T5 a5)
      : arg1(std::move(a1)), arg2(std::move(a2)), arg3(std::move(a3)), arg4(std::move(a4)), arg5(std::move(a5)) {}
  T1 arg1;
  T2 arg2;
  T3 arg3;
  T4 arg4;
  T5 arg5;
};

template <class T1, class T2, class T3, class T4, class T5, class T6>
class Arg<T1, T2, T3, T4, T5, T6> {
 public:
  Arg(T1 a1, T2 a2, T3 a3, T4 a4, T5 a5, T6 a6)
      : arg1(std::move(a1)), arg2(std::move(a2)), arg3(std::move(a3)), arg4(std::move(a4)), arg5(std::move(a5)),
        arg6(std::move(a6)) {}
  T1 arg1;
  T2 arg2;
  T3 arg3;
  T4 arg4;
  T5 arg5;
  T6 arg6;
};

template <class T1, class T2, class T3, class T4, class T5, class T6, class T7>
class Arg<T1, T2, T3, T4, T5, T6, T7> {
 public:
  Arg(T1 a1, T2 a2, T3 a3, T4 a4, T5 a5, T6 a6, T7 a7)
      : arg1(std::move(a1)), arg2(std::move(a2)), arg3(std::move(a3)), arg4(std::move(a4)), arg5(std::move(a5)),
        arg6(std::move(a6)), arg7(std::move(a7)) {}
  T1 arg1;
  T2 arg2;
  T3 arg3;
  T4 arg4;
  T5 arg5;
  T6 arg6;
  T7 arg7;
};

template <class T1, class T2, class T3, class T4, class T5, class T6, class T7, class T8>
class Arg<T1, T2, T3, T4, T5, T6, T7, T8> {
 public:
  Arg(T1 a1, T2 a2, T3 a3, T4 a4, T5 a5, T6 a6, T7 a7, T8 a8)
      : arg1(std::move(a1)), arg2(std::move(a2)), arg3(std::move(a3)), arg4(std::move(a4)), arg5(std::move(a5)),
        arg6(std::move(a6)), arg7(std::move(a7)), arg8(std::move(a8)) {}
  T1 arg1;
  T2 arg2;
  T3 arg3;
  T4 arg4;
  T5 arg5;
  T6 arg6;
  T7 arg7;
  T8 arg8;
};

template <class T1, class T2, class T3, class T4, class T5, class T6, class T7, class T8, class T9>
class Arg<T1, T2, T3, T4, T5, T6, T7, T8, T9> {
 public:
  Arg(T1 a1, T2 a2, T3 a3, T4 a4, T5 a5, T6 a6, T7 a7, T8 a8, T9 a9)
      : arg1(std::move(a1)), arg2(std::move(a2)), arg3(std::move(a3)), arg4(std::move(a4)), arg5(std::move(a5)),
        arg6(std::move(a6)), arg7(std::move(a7)), arg8(std::move(a8)), arg9(std::move(a9)) {}
  T1 arg1;
  T2 arg2;
  T3 arg3;
  T4 arg4;
  T5 arg5;
  T6 arg6;
  T7 arg7;
  T8 arg8;
  T9 arg9;
};

template <class T1, class T2, class T3, class T4, class T5, class T6, class T7, class T8, class T9, class T10>
class Arg<T1, T2, T3, T4, T5, T6, T7, T8, T9, T10> {
 public:
  // The largest size; an eleventh value needs a further specialisation.
  Arg(T1 a1, T2 a2, T3 a3, T4 a4, T5 a5, T6 a6, T7 a7, T8 a8, T9 a9, T10 a10)
      : arg1(std::move(a1)), arg2(std::move(a2)), arg3(std::move(a3)), arg4(std::move(a4)), arg5(std::move(a5)),
        arg6(std::move(a6)), arg7(std::move(a7)), arg8(std::move(a8)), arg9(std::move(a9)), arg10(std::move(a10)) {}
  T1 arg1;
  T2 arg2;
  T3 arg3;
  T4 arg4;
  T5 arg5;
  T6 arg6;
  T7 arg7;
  T8 arg8;
  T9 arg9;
  T10 arg10;
};
