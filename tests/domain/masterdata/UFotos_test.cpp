/*
 * Runs TFotos against a test database to pin down how an owner's pictures are stored and read
 * back. A list is made with Create from a key column and an owner id, filled with Adiciona, Assign
 * or Carrega, and written with Save. Save replaces the owner's rows in company 1, and the first
 * picture becomes the main one. Checks go through direct SQL or a second list, so they see what
 * reached the table.
 */
#include "domain/masterdata/UFotos.h"

#include "foundation/DovExceptions.h"
#include "foundation/DovFirebird.h"
#include "platform/SqlExpr.h"
#include "tests/support/StartupServices.h"
#include "tests/support/TargetDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int Conta(const std::string& sql) { return SelectValueParams(sql, {}).AsInteger(); }

// Every byte value once, then the same bytes backwards.
std::string TodosOsBytes() {
    std::string bytes;
    // The counter is an int because a one-byte counter could never reach 256 and the loop would
    // not end. The result is 512 bytes, with zero bytes at both ends and 255 twice in the middle.
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(char(i));
    }
    for (int i = 255; i >= 0; --i) {
        bytes.push_back(char(i));
    }
    return bytes;
}

class FotosTest : public ::testing::Test {
protected:
    // Members are built in declaration order and destroyed in reverse, so the database exists
    // before the services and outlives them.
    TestSupport::TargetDatabase Db;
    TestSupport::StartupServices Servicos;
    int32_t IdProduto = 10;
};

}  // namespace

TEST_F(FotosTest, PicturesRoundTripByteForByteTheMainOneFirst) {
    auto fotos = TFotos::Create("IdProduto", IdProduto);
    fotos->Adiciona(TodosOsBytes());
    // The explicit length keeps all three bytes; built from the bare literal, the string would
    // stop at the leading zero byte and be empty.
    fotos->Adiciona(std::string("\x00\x01\x00", 3));
    fotos->Adiciona("GIF89a'; DROP TABLE TFotos; --");
    fotos->Save();

    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TFotos WHERE Empresa = 1 AND IdProduto = 10"), 3);
    // Positions are numbered from 0 in the order of Adiciona, and position 0 alone carries 'S'.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SelectValueParams("SELECT ImgPrincipal FROM TFotos WHERE IdProduto = 10 AND IdFoto = ?", {i})
                      .AsString(),
                  i == 0 ? "S" : "N");
    }

    // A fresh list makes Carrega fetch from the table, so the comparison does not touch the
    // strings still held by the first list.
    auto lidas = TFotos::Create("IdProduto", IdProduto);
    lidas->Carrega();
    ASSERT_EQ(lidas->Count(), 3);
    EXPECT_EQ(lidas->GetFoto(0), TodosOsBytes());
    EXPECT_EQ(lidas->GetFoto(1), std::string("\x00\x01\x00", 3));
    EXPECT_EQ(lidas->GetFoto(2), "GIF89a'; DROP TABLE TFotos; --");
}

TEST_F(FotosTest, TheMainPictureLoadsFirstWhateverItsPosition) {
    // The ids go in as 0, 2, 1 with the main picture at id 1. The expected order A, B, C therefore
    // needs the main flag first and IdFoto second. The company 2 row is also a main picture and
    // must stay out of the count of 3.
    ExecSQL("INSERT INTO TFotos (Empresa, IdFoto, IdProduto, ImgPrincipal, Foto) VALUES (1, 0, 10, 'N', 'B')");
    ExecSQL("INSERT INTO TFotos (Empresa, IdFoto, IdProduto, ImgPrincipal, Foto) VALUES (1, 2, 10, 'N', 'C')");
    ExecSQL("INSERT INTO TFotos (Empresa, IdFoto, IdProduto, ImgPrincipal, Foto) VALUES (1, 1, 10, 'S', 'A')");
    ExecSQL("INSERT INTO TFotos (Empresa, IdFoto, IdProduto, ImgPrincipal, Foto) VALUES (2, 0, 10, 'S', 'X')");
    auto fotos = TFotos::Create("IdProduto", IdProduto);
    fotos->Carrega();
    ASSERT_EQ(fotos->Count(), 3);
    EXPECT_EQ(fotos->GetFoto(0), "A");
    EXPECT_EQ(fotos->GetFoto(1), "B");
    EXPECT_EQ(fotos->GetFoto(2), "C");
}

TEST_F(FotosTest, TheOwnerIdIsReadAtEachLoadAndSave) {
    auto fotos = TFotos::Create("IdProduto", IdProduto);
    fotos->Adiciona("A");
    // The list follows the caller's variable instead of a value taken at Create, so the picture
    // added under 10 is saved under 11. That variable has to outlive the list.
    IdProduto = 11;
    fotos->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TFotos WHERE IdProduto = 11"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TFotos WHERE IdProduto = 10"), 0);
}

TEST_F(FotosTest, SavingAnEmptyListDeletesOnlyThatOwnersPictures) {
    ExecSQL("INSERT INTO TFotos (Empresa, IdFoto, IdProduto, ImgPrincipal, Foto) VALUES (1, 0, 10, 'S', 'A')");
    ExecSQL("INSERT INTO TFotos (Empresa, IdFoto, IdProduto, ImgPrincipal, Foto) VALUES (1, 1, 10, 'N', 'B')");
    ExecSQL("INSERT INTO TFotos (Empresa, IdFoto, IdProduto, ImgPrincipal, Foto) VALUES (1, 0, 12, 'S', 'C')");
    ExecSQL("INSERT INTO TFotos (Empresa, IdFoto, IdProduto, ImgPrincipal, Foto) VALUES (2, 0, 10, 'S', 'D')");
    auto fotos = TFotos::Create("IdProduto", IdProduto);
    // The list was never loaded, yet Save still clears the stored pictures; a caller who wants to
    // keep them must call Carrega first. The two rows left are product 12 in company 1 and product
    // 10 in company 2.
    fotos->Save();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TFotos WHERE Empresa = 1 AND IdProduto = 10"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TFotos"), 2);
}

TEST_F(FotosTest, AssignAppendsCopiesAndAKeyColumnMustBeAPlainName) {
    auto origem = TFotos::Create("IdProduto", IdProduto);
    origem->Adiciona("A");
    origem->Adiciona("B");
    int32_t outro = 20;
    auto destino = TFotos::Create("IdProduto", outro);
    destino->Adiciona("Z");
    // Z keeps position 0 and the copies land at 1 and 2, because Assign does not clear the target
    // first.
    destino->Assign(*origem);
    ASSERT_EQ(destino->Count(), 3);
    EXPECT_EQ(destino->GetFoto(1), "A");
    EXPECT_EQ(destino->GetFoto(2), "B");

    // A column name cannot be bound as an SQL parameter, so Create itself has to reject bad ones:
    // an empty name, a condition, an inner blank, a leading digit and a trailing semicolon.
    for (const char* coluna : {"", "IdProduto=1 OR 1", "Id Produto", "1Id", "IdProduto;"}) {
        EXPECT_THROW(TFotos::Create(coluna, IdProduto), DovInvalidArgument) << coluna;
    }
}
