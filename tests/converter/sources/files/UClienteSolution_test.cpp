// The Solution client reader on single rows: what it takes from each
// column, and rows whose values cannot be read.
#include "converter/sources/files/UClienteSolution.h"

#include "converter/engine/UImportClientes.h"
#include "converter/engine/UMapaLeitura.h"
#include "domain/masterdata/UEmpresa.h"
#include "foundation/DovGlobals.h"
#include "foundation/UParametros.h"
#include "foundation/UUsuario.h"
#include "platform/DataSet.h"
#include "platform/SqlExpr.h"
#include "platform/SysUtils.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Linha builds its rows from this list and looks values up by these names, so a value passed under
// a name missing here is dropped without any failure. The last test reverses the list and later
// leaves one name out at a time.
const char* const kColunas[] = {"IDCLIENTE", "CNPJ",    "CEI",         "RAZAO",      "FANTASIA", "ENDERECO",
                                "NUMERO",    "BAIRRO",  "CEP",         "CPF",        "FONE",     "CELULAR",
                                "DTCAD",     "RG",      "COMPLEMENTO", "CELULARCOB", "WHATSAPP", "CODMUNICIPIOIBGE"};

class ClienteSolutionTest : public ::testing::Test {
protected:
    // A row of text columns (IDCLIENTE an integer); unnamed columns NULL.
    TMemDataSet& Linha(const std::map<std::string, Variant>& valores) {
        // Definitions and cells grow in the same pass, so cell i belongs to column i.
        std::vector<TFieldDef> defs;
        std::vector<Variant> linha;
        for (const char* nome : kColunas) {
            TFieldDef def;
            def.Name = nome;
            def.DataType = std::string(nome) == "IDCLIENTE" ? TFieldType::ftInteger : TFieldType::ftString;
            def.Size = 100;
            defs.push_back(def);
            auto it = valores.find(nome);
            // A column the test did not mention still exists in the row, holding NULL. That keeps
            // "no value" apart from "no column", which the last test covers.
            linha.push_back(it == valores.end() ? Variant::Null() : it->second);
        }
        // Tests call Linha several times on the same data set, so it is closed before its columns
        // are replaced.
        FLinha.Close();
        FLinha.SetFieldDefs(defs);
        FLinha.AppendRow(linha);
        FLinha.Open();
        // The reference is to the fixture's own member: the next call replaces the row behind it,
        // so load one row before building another.
        return FLinha;
    }

    // Members are built in declaration order and destroyed in reverse, so the database outlives
    // the services and the row.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    TMemDataSet FLinha;
};

}  // namespace

TEST_F(ClienteSolutionTest, ReadsTheRow) {
    auto cliente = TClienteSolution::Create();
    cliente->LoadFromDataSet(Linha({{"IDCLIENTE", 12},
                                    {"CNPJ", "11.222.333/0001-81"},
                                    {"CPF", "529.982.247-25"},
                                    {"CEI", " isento "},
                                    {"RAZAO", "  Ótica Visão  "},
                                    {"FANTASIA", "Visão"},
                                    {"RG", "12.345-X"},
                                    {"ENDERECO", "Rua Ipê"},
                                    {"NUMERO", " 7B "},
                                    {"BAIRRO", "Jardim Itália"},
                                    {"COMPLEMENTO", "fundos"},
                                    {"CEP", "78.005-000"},
                                    {"FONE", "6530000000"},
                                    {"CELULAR", "(65) 3322-1100"},
                                    {"WHATSAPP", "(65) 9 9999-0000"},
                                    {"DTCAD", "10/03/2015"},
                                    {"CODMUNICIPIOIBGE", "5103403"}}));
    // The reader keeps the address of the data set it was given, so that data set has to outlive
    // any use of this pointer.
    EXPECT_EQ(cliente->DataSetOrigem, &FLinha);
    EXPECT_EQ(cliente->IdCliente, 12);
    EXPECT_EQ(cliente->CPFCNPJ, "11222333000181");  // the CNPJ column only
    EXPECT_EQ(cliente->Pessoa, 1);
    // Only the digits survive: "12.345-X" loses its final letter along with the punctuation.
    EXPECT_EQ(cliente->RG.Numero, "12345");
    EXPECT_EQ(cliente->RG.OrgaoExpedidor, "");
    // The CEI text is trimmed but keeps its case, unlike the name, which is also put in capitals
    // and stripped of accents.
    EXPECT_EQ(cliente->RGIE, "isento");
    // Lower-case "isento" gives 1 just as "ISENTO" does in the next test, so case does not matter
    // here.
    EXPECT_EQ(cliente->indIEDest, 1);
    EXPECT_EQ(cliente->Nome, "OTICA VISAO");
    EXPECT_EQ(cliente->Fantasia, "VISAO");
    // Dates are read day first: "10/03/2015" is 10 March, not 3 October.
    EXPECT_DOUBLE_EQ(cliente->DataCadastro.Value(), SysUtils::EncodeDate(2015, 3, 10).Value());
    TEndereco& endereco = cliente->EnderecosCliente->Principal();
    EXPECT_EQ(endereco.Endereco, "RUA IPE");
    EXPECT_EQ(endereco.Numero, "7B");
    EXPECT_EQ(endereco.Bairro, "JARDIM ITALIA");
    EXPECT_EQ(endereco.Complemento, "FUNDOS");
    EXPECT_EQ(endereco.CEP, "78005000");
    EXPECT_EQ(endereco.Telefone, "6533221100");  // the CELULAR column
    EXPECT_EQ(endereco.Celular, "65999990000");  // the WHATSAPP column
    // The IBGE code arrives as text and comes out as the target's own city id, 5103403 becoming
    // 3998.
    EXPECT_EQ(endereco.IdCidade, 3998);
    // The main address is held by Principal() and does not add to Count(), which stays 0 although
    // the address is filled.
    EXPECT_EQ(cliente->EnderecosCliente->Count(), 0);
}

TEST_F(ClienteSolutionTest, EmptyAndUnknownValues) {
    // Two independent inputs share each case. The CEI text decides indIEDest: empty gives 2,
    // "ISENTO" gives 1, a number gives 0. The IBGE text is empty, unknown or not a number, and
    // each time the city is 0 with no exception.
    struct Caso {
        const char* cei;
        uint8_t indIEDest;
        const char* ibge;
    } casos[] = {{"", 2, ""}, {"ISENTO", 1, "9999999"}, {"131234567", 0, "não é número"}};
    for (const Caso& caso : casos) {
        auto cliente = TClienteSolution::Create();
        cliente->LoadFromDataSet(Linha({{"IDCLIENTE", 3}, {"CEI", caso.cei}, {"CODMUNICIPIOIBGE", caso.ibge}}));
        EXPECT_EQ(cliente->indIEDest, caso.indIEDest) << caso.cei;
        EXPECT_EQ(cliente->EnderecosCliente->Principal().IdCidade, 0) << caso.ibge;
        // CNPJ and RAZAO are not in the row built above, so they are NULL and must read as empty
        // text.
        EXPECT_EQ(cliente->CPFCNPJ, "");
        EXPECT_EQ(cliente->Nome, "");
    }
}

// A registration date left empty keeps the client's own, the time it was
// made; one that cannot be read refuses the row, naming the column.
TEST_F(ClienteSolutionTest, ADateThatCannotBeReadRefusesTheRowAnEmptyOneKeepsTheClientsOwn) {
    for (const Variant& dtcad : {Variant(""), Variant("   "), Variant::Null()}) {
        // The clock is sampled before the client is created and again after loading, because the
        // exact creation time cannot be known; the date must fall between the two.
        TDateTime antes = SysUtils::Now();
        auto cliente = TClienteSolution::Create();
        cliente->LoadFromDataSet(Linha({{"IDCLIENTE", 40}, {"RAZAO", "Fulano"}, {"DTCAD", dtcad}}));
        TDateTime depois = SysUtils::Now();
        EXPECT_GE(cliente->DataCadastro.Value(), antes.Value()) << VarToStr(dtcad);
        EXPECT_LE(cliente->DataCadastro.Value(), depois.Value()) << VarToStr(dtcad);
        EXPECT_EQ(cliente->Nome, "FULANO");
    }
    // The first value has the right form but names a day that does not exist; the second is no
    // date at all. Both must be refused in the same way.
    for (const Variant& dtcad : {Variant("31/02/2020"), Variant("não é data")}) {
        auto cliente = TClienteSolution::Create();
        try {
            cliente->LoadFromDataSet(Linha({{"IDCLIENTE", 40}, {"RAZAO", "Fulano"}, {"DTCAD", dtcad}}));
            // Reached only when loading did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "read: " << VarToStr(dtcad);
        } catch (const EConvertError& e) {
            // For the first value the message must contain (coluna DTCAD, valor "31/02/2020"), so
            // the user can find the bad cell.
            EXPECT_NE(e.Message().find("(coluna DTCAD, valor \"" + VarToStr(dtcad) + "\")"), std::string::npos)
                << e.Message();
        }
    }
    // The same refusal seen through the import routine, which writes to the target database.
    auto rotina = TImportClientes::ClassInfo()->Cria(nullptr, TClienteSolution::ClassInfo(), &Db.Connection());
    EXPECT_ANY_THROW(rotina->ImportarRegistro(Linha({{"IDCLIENTE", 41}, {"RAZAO", "Fulano"}, {"DTCAD", "31/02/2020"}})));
    // The same routine takes a good row right after the refused one, so one bad row must not spoil
    // those that follow.
    rotina->ImportarRegistro(Linha({{"IDCLIENTE", 42}, {"RAZAO", "Beltrano"}}));
    // Client 41 must have left no name in the target, while 42 is stored with its name in
    // capitals.
    EXPECT_EQ(SelectValueParams("SELECT Nome FROM TGerPessoa WHERE IdPessoa = ?", {41}).AsString(), "");
    EXPECT_EQ(SelectValueParams("SELECT Nome FROM TGerPessoa WHERE IdPessoa = ?", {42}).AsString(), "BELTRANO");
}

// The import finds the reader's columns when it is opened, in whatever
// order and case the source query gives them; a column the reader needs
// and the query lacks stops it there, named.
TEST_F(ClienteSolutionTest, TheImportFindsTheColumnsWhenOpenedAndNamesAMissingOne) {
    std::vector<TFieldDef> defs;
    // Reversed and in lower case, so neither position nor spelling matches kColunas. Every column
    // is text here, IDCLIENTE included, which is why "15" must still be read as the number 15.
    for (auto it = std::rbegin(kColunas); it != std::rend(kColunas); ++it) {
        defs.push_back(TFieldDef{SysUtils::LowerCase(*it), TFieldType::ftString, 100});
    }
    TMemDataSet origem;
    origem.SetFieldDefs(defs);
    std::vector<Variant> linha(defs.size(), Variant::Null());
    // Cells are placed by looking the column up, since the order is reversed: IDCLIENTE, the first
    // of the 18 names, sits at index 17. The lookup also has to ignore case.
    auto coloca = [&](const char* coluna, Variant valor) {
        linha[size_t(origem.FieldIndex(coluna))] = std::move(valor);
    };
    coloca("IDCLIENTE", "15");
    coloca("CNPJ", "11.222.333/0001-81");
    coloca("RAZAO", " Ana ");
    coloca("NUMERO", " 9 ");
    coloca("WHATSAPP", "(65) 9 8888-7777");
    origem.AppendRow(linha);
    origem.Open();
    // Preparing comes before loading, as in a real import, and must accept this order and case.
    EXPECT_NO_THROW(UMapaLeitura::Prepara(TClienteSolution::ClassInfo(), origem));
    auto cliente = TClienteSolution::Create();
    cliente->LoadFromDataSet(origem);
    EXPECT_EQ(cliente->IdCliente, 15);
    EXPECT_EQ(cliente->CPFCNPJ, "11222333000181");
    EXPECT_EQ(cliente->Nome, "ANA");
    EXPECT_EQ(cliente->EnderecosCliente->Principal().Numero, "9");
    EXPECT_EQ(cliente->EnderecosCliente->Principal().Celular, "65988887777");

    for (const char* ausente : {"CNPJ", "CODMUNICIPIOIBGE", "WHATSAPP"}) {
        std::vector<TFieldDef> semUma;
        for (const char* nome : kColunas) {
            // The conversion to std::string makes this compare text; two plain char pointers would
            // compare addresses.
            if (std::string(nome) != ausente) {
                semUma.push_back(TFieldDef{nome, TFieldType::ftString, 100});
            }
        }
        TMemDataSet incompleta;
        incompleta.SetFieldDefs(semUma);
        // Opened without any row: the check must work from the column definitions alone.
        incompleta.Open();
        try {
            UMapaLeitura::Prepara(TClienteSolution::ClassInfo(), incompleta);
            ADD_FAILURE() << "the import opened without " << ausente;
        } catch (const UMapaLeitura::EColunaNaoEncontrada& e) {
            // The whole text is compared, so it has to name both the reader class and the missing
            // column.
            EXPECT_EQ(std::string(e.what()),
                      "Leitor TClienteSolution: coluna " + std::string(ausente) + " não encontrada na origem");
        }
    }
}
