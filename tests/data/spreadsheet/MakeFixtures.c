/* Writes tables.xlsx, the reader fixture of the spreadsheet tests (see README.md):
 *     cc MakeFixtures.c -lxlsxwriter -o /tmp/make_fixtures && /tmp/make_fixtures */
#include <xlsxwriter.h>

int main(void)
{
    lxw_workbook* workbook = workbook_new("tables.xlsx");
    lxw_worksheet* list = workbook_add_worksheet(workbook, "List");
    lxw_worksheet* stands = workbook_add_worksheet(workbook, "Stands");

    /* The overview: numbers as numbers and as text, a name with characters beyond ASCII. */
    const char* header[] = {"Table", "Technology", "No", "Area", "Length", "TCentre", "TSurface", "Grain"};
    for (int c = 0; c < 8; ++c)
        worksheet_write_string(list, 0, (lxw_col_t)c, header[c], NULL);
    worksheet_write_string(list, 1, 0, "Rows", NULL);
    worksheet_write_string(list, 1, 1, "WIRE - 5.5 mm", NULL);
    worksheet_write_number(list, 1, 2, 1, NULL);
    worksheet_write_number(list, 1, 3, 22500, NULL);
    worksheet_write_string(list, 1, 4, "12.5", NULL);
    worksheet_write_number(list, 1, 5, 1150.25, NULL);
    worksheet_write_string(list, 1, 6, " 1.1e3", NULL);
    worksheet_write_number(list, 1, 7, 80, NULL);
    worksheet_write_string(list, 2, 0, "Stands$", NULL);
    worksheet_write_string(list, 2, 1, "Drát – 8 mm", NULL);
    worksheet_write_string(list, 2, 2, "two", NULL);

    /* A note above the pass schedule; the defined name "Rows" spans the schedule only. */
    worksheet_write_string(stands, 0, 0, "Pass schedule", NULL);
    const char* columns[] = {"Stand", "Area", "Speed", "Shape", "DMin", "DMax", "Radius", "A", "B"};
    for (int c = 0; c < 9; ++c)
        worksheet_write_string(stands, 2, (lxw_col_t)(c + 1), columns[c], NULL);
    const double rows[3][8] = {
        {18000, 0.5, 1, 600, 610, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
        {12000, 0.75, 2, 580, 590, 12.5, 60, 40},
    };
    for (int r = 0; r < 3; ++r) {
        char label[8] = {'F', (char)('1' + r), 0};
        worksheet_write_string(stands, (lxw_row_t)(3 + r), 1, label, NULL);
        for (int c = 0; c < 8; ++c) {
            if (r == 1 && c == 0)
                continue; /* an empty cell */
            worksheet_write_number(stands, (lxw_row_t)(3 + r), (lxw_col_t)(c + 2), rows[r][c], NULL);
        }
    }
    worksheet_write_string(stands, 4, 3, "0.625", NULL); /* a speed as text */
    workbook_define_name(workbook, "Rows", "=Stands!$B$3:$J$6");

    /* Formulas with their results stored: a number and a text. */
    lxw_worksheet* formulas = workbook_add_worksheet(workbook, "Formulas");
    worksheet_write_string(formulas, 0, 0, "Result", NULL);
    worksheet_write_formula_num(formulas, 1, 0, "=2*3", NULL, 6);
    worksheet_write_formula_str(formulas, 2, 0, "=\"a\"&\"b\"", NULL, "ab");
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}
