// The summary report's database for its tests: two years, several months
// and two customers.
#pragma once

#include "../admin_fixture.h"

class ReportFixture : public LibraryTest {
protected:
    // Guides: 1 and 2 in March 2026 (customers 1001 and 1002), 3 in January
    // 2026 (1001), 4 in March 2025 (1002), 5 in July 2025 (1001).
    void seed() {
        addCustomer(1, 1001, "Alfa Expedições", 11);
        addCustomer(2, 1002, "Beta Lda", 22);
        addGuide(1, 1, "2026-03-02", 1);
        addLine(1, 1, 20);
        addLine(1, 2, 40);
        addService(1, 1, "01", "150");
        addService(1, 1, "02", "2500");
        addGuide(2, 2, "2026-03-20", 1);
        addLine(2, 1, 60);
        addGuide(3, 1, "2026-01-05", 2);
        addLine(3, 1, 80);
        addGuide(4, 2, "2025-03-11", 1);
        addLine(4, 1, 100);
        addGuide(5, 1, "2025-07-01", 1);
        addLine(5, 1, 120);
    }
};
