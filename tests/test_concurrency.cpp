// Several threads read one shared matrix (the read-only members, and the
// matrix as a copy source and as Mult's argument) while others change their
// own matrices, each in its own rounding mode. Every result must equal the
// single-threaded one bit for bit. Run under ThreadSanitizer in CI.
#include <cfenv>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <mivolane/TransMatrix3.h>

namespace {

struct ReadResults {
    double points[8][2];
    double det;
    int truth[4]; // IsDiagnoal, IsIdentity, IsSample, and 0: no padding for memcmp
    double copied[9];
    double product[9];
};

const double kPoints[8][2] = {{0, 0}, {1, 0}, {0, 1}, {-3.5, 2.25}, {1e300, -1e-300}, {-0.0, 0.0}, {7, 7}, {0.1, 0.2}};

ReadResults ReadAll(CTransMatrix3 &shared) {
    ReadResults r;
    std::memset(&r, 0, sizeof r);
    for (int i = 0; i < 8; ++i)
        shared.TransformPoint(kPoints[i][0], kPoints[i][1], &r.points[i][0], &r.points[i][1]);
    r.det = shared.Determinant();
    r.truth[0] = shared.IsDiagnoal();
    r.truth[1] = shared.IsIdentity();
    r.truth[2] = shared.IsSample();
    const CTransMatrix3 copy(shared);
    std::memcpy(r.copied, copy.m, sizeof r.copied);
    CTransMatrix3 own(0.5, -1, 3, 2, 0.25, -7, 0.125, 1e-3, 1);
    own.Mult(shared);
    std::memcpy(r.product, own.m, sizeof r.product);
    return r;
}

// A writer's own matrix through a fixed sequence of changes.
void Mutate(CTransMatrix3 &t, int seed) {
    for (int i = 0; i < 2000; ++i) {
        const double v = 0.001 * (seed + 1) * (i + 1);
        t.Translate(v, -v);
        t.Rotate(v * 3);
        t.Scale(1 + v, 1 - v);
        t.XShear(v);
        t.YShear(-v);
        t.Affine(1, v, -v, 1, v, v);
        t.Invert();
        t.Mult(t);
        if (i % 16 == 15)
            t.Identity();
    }
}

const int kModes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

TEST(Concurrency, SharedReadersAndPrivateWritersGiveSingleThreadedBits) {
    CTransMatrix3 shared(1.5, -0.25, 3, 0.75, 2, -1, 1e-3, -2e-3, 1);
    double before[9];
    std::memcpy(before, shared.m, sizeof before);

    const ReadResults want = ReadAll(shared);
    std::vector<CTransMatrix3> wantWritten(4);
    for (int w = 0; w < 4; ++w) {
        std::fesetround(kModes[w]);
        Mutate(wantWritten[w], w);
        std::fesetround(FE_TONEAREST);
    }

    const int kReaders = 4, kRounds = 2000;
    std::vector<int> readerMismatches(kReaders, 0);
    std::vector<CTransMatrix3> written(4);
    std::vector<std::thread> threads;
    threads.reserve(kReaders + written.size());
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&, r] {
            for (int i = 0; i < kRounds; ++i) {
                const ReadResults got = ReadAll(shared);
                if (std::memcmp(&got, &want, sizeof got) != 0)
                    ++readerMismatches[r];
            }
        });
    for (int w = 0; w < 4; ++w)
        threads.emplace_back([&, w] {
            std::fesetround(kModes[w]); // the mode is the thread's own
            Mutate(written[w], w);
        });
    for (std::thread &t : threads)
        t.join();

    for (int r = 0; r < kReaders; ++r)
        EXPECT_EQ(readerMismatches[r], 0) << "reader " << r;
    for (int w = 0; w < 4; ++w)
        EXPECT_EQ(std::memcmp(written[w].m, wantWritten[w].m, sizeof written[w].m), 0) << "writer " << w;
    EXPECT_EQ(std::memcmp(shared.m, before, sizeof before), 0);
}

} // namespace
