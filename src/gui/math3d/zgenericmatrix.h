#ifndef ZGENERICMATRIX_H
#define ZGENERICMATRIX_H

#include "corelib/global/zglobal.h"

// A small fixed-size matrix of N columns and M rows, stored column by column (element of
// row r and column c at position M * c + r). Constructed as the identity.
template <int N, int M, typename T>
class ZGenericMatrix
{
public:
    ZGenericMatrix() { setToIdentity(); }

    const T &operator()(int row, int column) const
    {
        Z_ASSERT(row >= 0 && row < M && column >= 0 && column < N);
        return m[column][row];
    }
    T &operator()(int row, int column)
    {
        Z_ASSERT(row >= 0 && row < M && column >= 0 && column < N);
        return m[column][row];
    }

    bool isIdentity() const
    {
        for (int c = 0; c < N; ++c)
            for (int r = 0; r < M; ++r)
                if (m[c][r] != (r == c ? T(1) : T(0)))
                    return false;
        return true;
    }
    void setToIdentity()
    {
        for (int c = 0; c < N; ++c)
            for (int r = 0; r < M; ++r)
                m[c][r] = r == c ? T(1) : T(0);
    }

    T *data() { return *m; }
    const T *data() const { return *m; }
    const T *constData() const { return *m; }

    friend bool operator==(const ZGenericMatrix &a, const ZGenericMatrix &b)
    {
        for (int c = 0; c < N; ++c)
            for (int r = 0; r < M; ++r)
                if (a.m[c][r] != b.m[c][r])
                    return false;
        return true;
    }
    friend bool operator!=(const ZGenericMatrix &a, const ZGenericMatrix &b) { return !(a == b); }

private:
    T m[N][M];
};

typedef ZGenericMatrix<3, 3, float> ZMatrix3x3;

#endif // ZGENERICMATRIX_H
