// The NF-e code lists and the ABNT NBR 5891 rounding.
#include "platform/NFeTipos.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every value of a list goes code -> value -> code unchanged, the values are
// the enumeration's ordinals in order, and no code repeats.
template <class E>
void RoundTripsEveryCode(size_t expectedCount) {
    // The expected count is passed in because a list that lost its tail would still round-trip;
    // adding a code means changing the number in the calls below.
    auto codigos = TListaNFe<E>::Codigos();
    // ASSERT leaves only this helper, so a failing list does not keep the next ones from being
    // checked.
    ASSERT_EQ(codigos.size(), expectedCount) << TListaNFe<E>::Nome;
    std::set<std::string_view> seen;
    for (size_t i = 0; i < codigos.size(); ++i) {
        const auto& item = codigos[i];
        // Index i must hold the value with ordinal i; an entry out of order fails here even if its
        // code still converts both ways.
        EXPECT_EQ(size_t(item.Valor), i) << TListaNFe<E>::Nome << " " << item.Codigo;
        // insert() reports false in second when the code was there already.
        EXPECT_TRUE(seen.insert(item.Codigo).second) << TListaNFe<E>::Nome << " repeats " << item.Codigo;
        auto valor = TryNFeValor<E>(item.Codigo);
        // Stops before *valor is read, which would be invalid on an empty optional.
        ASSERT_TRUE(valor.has_value()) << item.Codigo;
        EXPECT_EQ(*valor, item.Valor);
        EXPECT_EQ(NFeValor<E>(item.Codigo), item.Valor);
        EXPECT_EQ(NFeCodigo(item.Valor), item.Codigo);
    }
}

TEST(NFeTipos, EveryListRoundTripsItsCodes) {
    RoundTripsEveryCode<TOrigemMercadoria>(9);
    RoundTripsEveryCode<TCSTIcms>(16);
    RoundTripsEveryCode<TCSOSNIcms>(11);
    RoundTripsEveryCode<TDeterminacaoBaseIcms>(4);
    RoundTripsEveryCode<TDeterminacaoBaseIcmsST>(7);
    RoundTripsEveryCode<TMotivoDesoneracaoICMS>(14);
    RoundTripsEveryCode<TCSTIpi>(14);
    RoundTripsEveryCode<TCSTPis>(33);
    RoundTripsEveryCode<TCSTCofins>(33);
    RoundTripsEveryCode<TCSTIBSCBS>(19);
    RoundTripsEveryCode<TIndicadorDoacao>(2);
    RoundTripsEveryCode<TTipoCredPresIBSZFM>(6);
    RoundTripsEveryCode<TIndicadorIE>(3);
    RoundTripsEveryCode<TRegTrib>(2);
    RoundTripsEveryCode<TModeloDF>(2);
    RoundTripsEveryCode<TDestinoOperacao>(3);
    RoundTripsEveryCode<TPresencaComprador>(7);
}

TEST(NFeTipos, CodesAreTheTextsOfTheXml) {
    // Leading zeros belong to the text, and widths differ between lists: 00 for cst00, 000 for
    // cstibs000, 1 for inContribuinte.
    EXPECT_EQ(NFeCodigo(cst00), "00");
    EXPECT_EQ(NFeCodigo(cst02), "02");
    EXPECT_EQ(NFeCodigo(cst60), "60");
    EXPECT_EQ(NFeCodigo(cstVazio), "");
    EXPECT_EQ(NFeCodigo(csosn102), "102");
    EXPECT_EQ(NFeCodigo(csosn900), "900");
    EXPECT_EQ(NFeCodigo(oeNacionalConteudoImportacaoSuperior70), "8");
    EXPECT_EQ(NFeCodigo(dbiValorOperacao), "3");
    EXPECT_EQ(NFeCodigo(dbisMargemValorAgregado), "4");
    EXPECT_EQ(NFeCodigo(mdiSolicitadoFisco), "90");
    EXPECT_EQ(NFeCodigo(ipi49), "49");
    EXPECT_EQ(NFeCodigo(pis99), "99");
    EXPECT_EQ(NFeCodigo(cof01), "01");
    EXPECT_EQ(NFeCodigo(cstibs000), "000");
    EXPECT_EQ(NFeCodigo(cstibs830), "830");
    EXPECT_EQ(NFeCodigo(inContribuinte), "1");
    EXPECT_EQ(NFeCodigo(inIsento), "2");
    EXPECT_EQ(NFeCodigo(inNaoContribuinte), "9");
    EXPECT_EQ(NFeCodigo(RTRegimeNormal), "0");
    EXPECT_EQ(NFeCodigo(RTSimplesNacional), "1");
    EXPECT_EQ(NFeCodigo(moNFCe), "65");
    EXPECT_EQ(NFeCodigo(doExterior), "3");
    EXPECT_EQ(NFeCodigo(pcOutros), "9");
    EXPECT_EQ(NFeCodigo(static_cast<TCSTIcms>(200)), "");  // a number outside the list
}

// Unknown texts: most lists give their first value, two refuse.
TEST(NFeTipos, UnknownCodesFollowTheRuleOfTheirList) {
    // Here an unknown text silently becomes the first value, so a caller cannot tell it from a
    // real one; TryNFeValor below returns no value instead.
    EXPECT_EQ(NFeValor<TOrigemMercadoria>("9"), oeNacional);
    EXPECT_EQ(NFeValor<TCSTIcms>("6"), cstVazio);
    EXPECT_EQ(NFeValor<TCSTIcms>("060"), cstVazio);
    EXPECT_EQ(NFeValor<TCSTIcms>("60 "), cstVazio);  // texts are compared exactly
    EXPECT_EQ(NFeValor<TCSOSNIcms>("999"), csosnVazio);
    EXPECT_EQ(NFeValor<TCSOSNIcms>("00"), csosnVazio);
    EXPECT_EQ(NFeValor<TCSTPis>(""), pis01);
    EXPECT_EQ(NFeValor<TCSTCofins>("x"), cof01);
    EXPECT_EQ(NFeValor<TCSTIpi>("98"), ipi00);
    EXPECT_EQ(NFeValor<TModeloDF>("57"), moNFe);
    EXPECT_EQ(NFeValor<TIndicadorIE>("0"), inContribuinte);
    EXPECT_EQ(NFeValor<TDeterminacaoBaseIcmsST>("7"), dbisPrecoTabelado);
    EXPECT_FALSE(TryNFeValor<TCSTIcms>("6").has_value());
    // NFeValorDef gives the caller's default where NFeValor would throw: 999 is refused for this
    // list a few lines down.
    EXPECT_EQ(NFeValorDef<TCSTIBSCBS>("999", cstibsVazio), cstibsVazio);
    EXPECT_EQ(NFeValor<TCSTIBSCBS>(""), cstibsVazio);  // the empty text is a code of this list

    struct Recusa {
        std::string Texto;
        std::string Mensagem;
    };
    // The code 000 exists in this list, but texts must match whole, so 00 is refused.
    for (const Recusa& caso : {Recusa{"999", "Valor string inválido para TCSTIBSCBS: 999"},
                               Recusa{"00", "Valor string inválido para TCSTIBSCBS: 00"}}) {
        try {
            NFeValor<TCSTIBSCBS>(caso.Texto);
            ADD_FAILURE() << caso.Texto << " was accepted";
        } catch (const ENFeValorInvalido& e) {
            // The message names the list and repeats the refused text; an exception of an
            // unrelated type would escape and fail the test.
            EXPECT_EQ(e.Message(), caso.Mensagem);
        }
    }
    for (const Recusa& caso : {Recusa{"2", "Valor string inválido para TRegTrib: 2"},
                               Recusa{"", "Valor string inválido para TRegTrib: "}}) {
        try {
            NFeValor<TRegTrib>(caso.Texto);
            ADD_FAILURE() << caso.Texto << " was accepted";
        } catch (const ENFeValorInvalido& e) {
            EXPECT_EQ(e.Message(), caso.Mensagem);
        }
    }
    // The refusal can also be caught as EConvertError, so handlers for conversion errors in
    // general see it.
    EXPECT_THROW(NFeValor<TRegTrib>("x"), EConvertError);
}

TEST(RoundABNT, RoundsByNbr5891) {
    struct Caso {
        double Valor;
        int Decimais;
        double Esperado;
    };
    // Worked by hand: 2.135 to two places is 213.5 hundredths, 3 is odd, so 214; 2.125 is 212.5, 2
    // is even, so 212. In 9.995 the raise carries through to 10. The tolerance lies between two of
    // the cases: an excess of 0.000000001 still counts as the half, one of 0.00001 does not.
    // Negative values round like positive ones, so -2.135 gives -2.14.
    const Caso casos[] = {
        {2.125, 2, 2.12},                // 5 followed by nothing, last kept even: kept
        {2.135, 2, 2.14},                // last kept odd: raised
        {100 * 2.135 / 100, 2, 2.14},    // a hair below the half counts as the half
        {100 * 2.125 / 100, 2, 2.12},
        {2.1251, 2, 2.13},               // 5 followed by a non-zero digit: raised
        {2.12501, 2, 2.13},
        {2.125000001, 2, 2.12},          // within the tolerance: still the half
        {2.124999, 2, 2.12},
        {2.126, 2, 2.13},
        {2.1, 2, 2.1},
        {0.005, 2, 0.0},
        {0.015, 2, 0.02},
        {0.025, 2, 0.02},
        {123.455, 2, 123.46},            // the whole tens are kept apart
        {123.445, 2, 123.44},
        {9.995, 2, 10.0},
        {1234567.885, 2, 1234567.88},
        {-2.135, 2, -2.14},              // by the magnitude, the sign back
        {-2.125, 2, -2.12},
        {-0.006, 2, -0.01},
        {0.0, 2, 0.0},
        {2.5, 0, 2.0},
        {3.5, 0, 4.0},
        {1.2345, 3, 1.234},
        {1.2355, 3, 1.236},
    };
    for (const Caso& caso : casos) {
        // Compares within a few units in the last place, since a value such as 2.14 has no exact
        // binary form.
        EXPECT_DOUBLE_EQ(RoundABNT(caso.Valor, caso.Decimais), caso.Esperado)
            << caso.Valor << " to " << caso.Decimais;
    }
}

}  // namespace
