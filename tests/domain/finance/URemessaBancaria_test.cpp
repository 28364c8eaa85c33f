// Remittance occurrences against the target schema.
#include "domain/finance/URemessaBancaria.h"

#include "platform/DateTime.h"
#include "tests/domain/finance/BancosFixture.h"

namespace {

using OcorrenciaRemessaTest = BancosTest;

}  // namespace

// Ids are counted per company. Company 1 has reached 4, so the new row gets 5; counting over both
// companies would give 31.
TEST_F(OcorrenciaRemessaTest, ANewOccurrenceIsQueuedNotYetSent) {
    Exec("INSERT INTO TCobRemessaOcorrencia (Empresa, IdOcorrencia, IdBoleto) VALUES (2, 30, 1)");
    Exec("INSERT INTO TCobRemessaOcorrencia (Empresa, IdOcorrencia, IdBoleto) VALUES (1, 4, 1)");
    auto ocorrencia = TOcorrenciaRemessa::CreateOcorrencia(12, TOcorrenciaRemessa::Cancelar);
    // TDateTime is measured in days, so 1.0 / 24 allows a difference of one hour.
    EXPECT_NEAR(double(ocorrencia->DataHora), double(SysUtils::Now()), 1.0 / 24);
    ocorrencia->Save();
    EXPECT_EQ(ocorrencia->IdOcorrencia, 5);
    // An occurrence is waiting while IdRemessa is NULL. Tipo 1 is the stored form of Cancelar.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCobRemessaOcorrencia WHERE Empresa = 1 AND IdBoleto = 12 AND Tipo = 1 "
                    "AND IdRemessa IS NULL"),
              1);

    auto lida = TOcorrenciaRemessa::Create();
    lida->Load(5);
    // Load switches the object to editing, which makes the later Save update row 5 instead of
    // adding another.
    EXPECT_EQ(lida->State, rsEditing);
    EXPECT_EQ(lida->IdBoleto, 12);
    EXPECT_EQ(lida->Tipo, TOcorrenciaRemessa::Cancelar);
    EXPECT_NEAR(double(lida->DataHora), double(SysUtils::Now()), 1.0 / 24);

    // Sent: the file's id is written on the same row.
    lida->IdRemessa = 3;
    lida->Situacao = 1;
    lida->Save();
    // Checks two columns with one number: 3 * 10 + 1 = 31.
    EXPECT_EQ(Value("SELECT IdRemessa * 10 + Situacao FROM TCobRemessaOcorrencia WHERE Empresa = 1 AND "
                    "IdOcorrencia = 5"),
              31);
    // The two rows inserted at the start and the one saved twice.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TCobRemessaOcorrencia"), 3);
}

TEST_F(OcorrenciaRemessaTest, AMissingOccurrenceIsNotAnError) {
    auto ocorrencia = TOcorrenciaRemessa::Create();
    EXPECT_NO_THROW(ocorrencia->Load(99));
    // With no exception to catch, an id still at 0 is how a caller can tell that nothing was
    // loaded.
    EXPECT_EQ(ocorrencia->IdOcorrencia, 0);
}
