/*
 * Checks how one CSV column is described, and how a whole layout of such columns survives being
 * written as JSON and read back. A column comes from a header through Create, or from JSON through
 * DeJson, which falls back on a column already held. The layout's DeJson works the same way one
 * level up: it reads over what the layout holds and returns whether the text was read whole. No
 * database or shared fixture is involved, and each case is a row of a local table.
 */
#include "domain/finance/UAdquirenteLayoutCSV.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

TEST(ColunaCSVTest, AHashHeaderNamesTheColumn) {
    struct Caso {
        const char* cabecalho;
        int posicao;
    };
    // The hash must be followed by digits alone, and three characters of them count at most:
    // "#1234" gives 123, while "#1x" gives 0 and not 1. Position 0 means the column is found by
    // its header name, as for "3", which has no hash.
    const Caso casos[] = {
        {"#3", 3}, {"#12", 12}, {"#x", 0}, {"#1234", 123}, {"#", 0}, {"#1x", 0}, {"Valor", 0}, {"", 0}, {"3", 0},
    };
    for (const Caso& c : casos) {
        TColunaCSV coluna = TColunaCSV::Create(c.cabecalho, "%s");
        EXPECT_EQ(coluna.posicao, c.posicao) << c.cabecalho;
        EXPECT_EQ(coluna.cabecalho, c.cabecalho);  // kept as given
        EXPECT_EQ(coluna.formato, "%s");
    }
}

TEST(ColunaCSVTest, AStoredPositionWithoutHeaderReadsAsHashHeader) {
    TColunaCSV anterior = TColunaCSV::Create("Data", "dd/mm/yyyy");
    struct Caso {
        const char* json;
        const char* cabecalho;
        int posicao;
        const char* formato;
    };
    // A header in the text wins over the position, so "Hora" with 4 stays "Hora"; "#4" is made up
    // only when the header is present and empty and the position is above 0. A position is not
    // converted: the text "5", the fraction 2.5 and 99999999999, beyond a 32-bit int, all leave 0,
    // the position of the held column.
    const Caso casos[] = {
        {R"({"cabecalho":"","formato":"%s","posicao":4})", "#4", 4, "%s"},
        {R"({"cabecalho":"Hora","formato":"hh:nn","posicao":4})", "Hora", 4, "hh:nn"},
        {R"({"cabecalho":"","formato":"%s","posicao":0})", "", 0, "%s"},
        // Missing members, or members of another type, keep what was held.
        {R"({"posicao":2})", "Data", 2, "dd/mm/yyyy"},
        {R"({"cabecalho":7,"formato":null,"posicao":"5"})", "Data", 0, "dd/mm/yyyy"},
        {R"({"posicao":99999999999})", "Data", 0, "dd/mm/yyyy"},
        {R"({"posicao":2.5})", "Data", 0, "dd/mm/yyyy"},
        {R"([1,2])", "Data", 0, "dd/mm/yyyy"},
    };
    for (const Caso& c : casos) {
        TColunaCSV coluna = TColunaCSV::DeJson(nlohmann::json::parse(c.json), anterior);
        EXPECT_EQ(coluna.cabecalho, c.cabecalho) << c.json;
        EXPECT_EQ(coluna.posicao, c.posicao) << c.json;
        EXPECT_EQ(coluna.formato, c.formato) << c.json;
    }
}

TEST(EspecificacaoCSVTest, TheDefaultLayout) {
    TEspecificacaoCSV layout;
    EXPECT_EQ(layout.codificacao_arquivo, "UTF-8");
    EXPECT_EQ(layout.linhas_ignorar, 0);
    EXPECT_EQ(layout.condicao_por_linha, "");
    EXPECT_EQ(layout.Coluna(TItemCSV::Data).cabecalho, "Data");
    EXPECT_EQ(layout.Coluna(TItemCSV::Data).formato, "dd/mm/yyyy");
    EXPECT_EQ(layout.Coluna(TItemCSV::Modalidade).cabecalho, "Modadidade");
    EXPECT_EQ(layout.Coluna(TItemCSV::Modalidade).formato, "%c");
    EXPECT_EQ(layout.Coluna(TItemCSV::NumParcela).cabecalho, "Núm. Parcela");
    EXPECT_EQ(layout.Coluna(TItemCSV::ValorTaxa).cabecalho, "Valor da Taxa");
    EXPECT_EQ(layout.Coluna(TItemCSV::DescAntecipacao).cabecalho, "Desconto");
    EXPECT_EQ(layout.Coluna(TItemCSV::Categoria).formato, "%s");
    // Position 0 throughout: the default layout finds its columns by name.
    for (const TColunaCSV& coluna : layout.colunas) {
        EXPECT_EQ(coluna.posicao, 0) << coluna.cabecalho;
    }

    // Padrao restores the encoding and the columns, not the lines to skip
    // or the condition.
    layout.codificacao_arquivo = "ISO-8859-1";
    layout.linhas_ignorar = 2;
    layout.condicao_por_linha = "Tipo igual Venda";
    layout.Coluna(TItemCSV::Valor) = TColunaCSV::Create("#7", "%s");
    layout.Padrao();
    EXPECT_EQ(layout.codificacao_arquivo, "UTF-8");
    EXPECT_EQ(layout.Coluna(TItemCSV::Valor), TColunaCSV::Create("Valor", "%s"));
    EXPECT_EQ(layout.linhas_ignorar, 2);
    EXPECT_EQ(layout.condicao_por_linha, "Tipo igual Venda");
}

TEST(EspecificacaoCSVTest, TheJsonForm) {
    TEspecificacaoCSV layout;
    layout.linhas_ignorar = 3;
    layout.Coluna(TItemCSV::Bandeira) = TColunaCSV::Create("#5", "%s");
    nlohmann::json escrito = nlohmann::json::parse(layout.ParaJson());
    EXPECT_EQ(escrito.size(), 4u);
    EXPECT_EQ(escrito["codificacao_arquivo"], "UTF-8");
    EXPECT_EQ(escrito["linhas_ignorar"], 3);
    EXPECT_EQ(escrito["condicao_por_linha"], "");
    ASSERT_TRUE(escrito["colunas"].is_object());
    EXPECT_EQ(escrito["colunas"].size(), 12u);
    // Both sides are parsed JSON, so the order of the members does not matter. The position 5 is
    // derived from "#5" and written next to it.
    EXPECT_EQ(escrito["colunas"]["bandeira"],
              nlohmann::json::parse(R"({"cabecalho":"#5","formato":"%s","posicao":5})"));
    EXPECT_EQ(escrito["colunas"]["valor_liquido"]["cabecalho"], "Valor Líquido");
    EXPECT_EQ(escrito["colunas"]["desc_antecipacao"]["formato"], "%s");
    // The columns are an object keyed by Chave, so these keys are part of the stored form: a
    // column whose key is absent on reading keeps what the layout held.
    for (const auto& item : UAdquirenteLayoutCSV::Itens()) {
        EXPECT_TRUE(escrito["colunas"].contains(std::string(item.Chave))) << item.Chave;
    }
}

TEST(EspecificacaoCSVTest, WrittenAndReadBackGivesTheSameLayout) {
    TEspecificacaoCSV layout;
    layout.codificacao_arquivo = "Windows-1252";
    layout.linhas_ignorar = 1;
    // The quotes inside the condition have to be escaped in the JSON for the round trip to hold.
    layout.condicao_por_linha = "Status !contem \"Cancelada\"";
    layout.Coluna(TItemCSV::Data) = TColunaCSV::Create("Data da venda", "dd/mm/yyyy hh:nn");
    layout.Coluna(TItemCSV::Valor) = TColunaCSV::Create("#9", "%s");
    // Built member by member, because Create would give "Taxa (%)" position 0. A header and a
    // position held together must both come back.
    layout.Coluna(TItemCSV::TaxaMDR) = {3, "Taxa (%)", "%s"};

    TEspecificacaoCSV lido;
    EXPECT_TRUE(lido.DeJson(layout.ParaJson()));
    EXPECT_EQ(lido, layout);

    // A column stored by position alone comes back with its "#n" header.
    layout.Coluna(TItemCSV::Categoria) = {4, "", "%s"};
    TEspecificacaoCSV outro;
    EXPECT_TRUE(outro.DeJson(layout.ParaJson()));
    EXPECT_EQ(outro.Coluna(TItemCSV::Categoria), (TColunaCSV{4, "#4", "%s"}));
}

TEST(EspecificacaoCSVTest, ATextThatIsNotALayoutNeverFailsAndKeepsWhatIsHeld) {
    struct Caso {
        const char* nome;
        std::string texto;
        bool inteiro;        // read whole
        int linhasIgnorar;   // after reading over a layout that skips 2
    };
    // Text that does not parse changes nothing, even when a good member precedes the break: "cut
    // short" carries 5 but leaves 2. Text that parses to an object is applied member by member, so
    // "no columns" returns false and still sets 5. Empty text counts as read whole. The 100000
    // open brackets must come back as a plain false, without exhausting the stack.
    const Caso casos[] = {
        {"empty", "", true, 2},
        {"not JSON", "codificacao=UTF-8", false, 2},
        {"cut short", R"({"codificacao_arquivo":"UTF-8","linhas_ignorar":5,)", false, 2},
        {"an array", "[1,2,3]", false, 2},
        {"a string", R"("texto")", false, 2},
        {"null", "null", false, 2},
        {"no columns", R"({"codificacao_arquivo":"UTF-8","linhas_ignorar":5,"condicao_por_linha":""})", false, 5},
        {"columns not an object", R"({"linhas_ignorar":5,"colunas":[]})", false, 5},
        {"a number as text", R"({"linhas_ignorar":"5","colunas":{}})", false, 2},
        {"not UTF-8", "{\"condicao_por_linha\":\"\xff\xfe\",\"linhas_ignorar\":5}", false, 2},
        {"deeply nested", std::string(100000, '['), false, 2},
    };
    for (const Caso& c : casos) {
        // Starts from values other than the defaults, 2 lines and "#6", so that keeping them can
        // be told from a reset to the default layout.
        TEspecificacaoCSV layout;
        layout.linhas_ignorar = 2;
        layout.Coluna(TItemCSV::Valor) = TColunaCSV::Create("#6", "%s");
        EXPECT_EQ(layout.DeJson(c.texto), c.inteiro) << c.nome;
        EXPECT_EQ(layout.linhas_ignorar, c.linhasIgnorar) << c.nome;
        EXPECT_EQ(layout.Coluna(TItemCSV::Valor).posicao, 6) << c.nome;
        EXPECT_EQ(layout.Coluna(TItemCSV::Data), TColunaCSV::Create("Data", "dd/mm/yyyy")) << c.nome;
    }

    // A layout with some columns only reads those.
    TEspecificacaoCSV parcial;
    // False because eleven of the twelve columns are absent; what is there is applied all the
    // same, and "Bandeira" keeps its default.
    EXPECT_FALSE(parcial.DeJson(R"({"codificacao_arquivo":"ISO-8859-1","linhas_ignorar":1,"condicao_por_linha":"",)"
                                R"("colunas":{"valor":{"cabecalho":"","formato":"%s","posicao":8}}})"));
    EXPECT_EQ(parcial.codificacao_arquivo, "ISO-8859-1");
    EXPECT_EQ(parcial.Coluna(TItemCSV::Valor), (TColunaCSV{8, "#8", "%s"}));
    EXPECT_EQ(parcial.Coluna(TItemCSV::Bandeira), TColunaCSV::Create("Bandeira", "%s"));
}
