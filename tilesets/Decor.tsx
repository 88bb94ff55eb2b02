<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="Decor" tilewidth="48" tileheight="48" tilecount="136" columns="8">
 <image source="Decor.png" width="384" height="816"/>
 <tile id="0" type="grass"/>
 <tile id="1" type="grass with tufts"/>
 <tile id="2" type="clover"/>
 <tile id="3" type="grass with pebbles"/>
 <tile id="4" type="red flowers"/>
 <tile id="5" type="yellow flowers"/>
 <tile id="6" type="violet flowers"/>
 <tile id="7" type="mixed flowers"/>
 <tile id="8" type="oak">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="9" type="pine">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="10" type="apple tree">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="11" type="birch">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="12" type="bush">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="13" type="rock">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="14" type="stones">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="15" type="stump">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="16" type="wall standing alone">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="17" type="wall joining north">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="18" type="wall joining east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="19" type="wall joining north and east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="20" type="wall joining south">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="21" type="wall joining north and south">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="22" type="wall joining east and south">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="23" type="wall joining north, east and south">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="24" type="wall joining west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="25" type="wall joining north and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="26" type="wall joining east and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="27" type="wall joining north, east and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="28" type="wall joining south and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="29" type="wall joining north, south and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="30" type="wall joining east, south and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="31" type="wall joining north, east, south and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="32" type="bridge east-west"/>
 <tile id="33" type="bridge east-west, land at west end"/>
 <tile id="34" type="bridge east-west, land at east end"/>
 <tile id="35" type="bridge east-west, land at both ends"/>
 <tile id="36" type="bridge north-south"/>
 <tile id="37" type="bridge north-south, land at north end"/>
 <tile id="38" type="bridge north-south, land at south end"/>
 <tile id="39" type="bridge north-south, land at both ends"/>
 <tile id="40" type="path edges north, east, south and west"/>
 <tile id="41" type="path edges east, south and west"/>
 <tile id="42" type="path edges north, south and west"/>
 <tile id="43" type="path edge south-west, inner corner north-east"/>
 <tile id="44" type="path edges north, east and west"/>
 <tile id="45" type="path edges east and west"/>
 <tile id="46" type="path edge north-west, inner corner south-east"/>
 <tile id="47" type="path edge west, inner corners north-east and south-east"/>
 <tile id="48" type="path edges north, east and south"/>
 <tile id="49" type="path edge south-east, inner corner north-west"/>
 <tile id="50" type="path edges north and south"/>
 <tile id="51" type="path edge south, inner corners north-east and north-west"/>
 <tile id="52" type="path edge north-east, inner corner south-west"/>
 <tile id="53" type="path edge east, inner corners south-west and north-west"/>
 <tile id="54" type="path edge north, inner corners south-east and south-west"/>
 <tile id="55" type="path inner corners north-east, south-east, south-west and north-west"/>
 <tile id="56" type="path edge south-west"/>
 <tile id="57" type="path edge west, inner corner south-east"/>
 <tile id="58" type="path edge south, inner corner north-west"/>
 <tile id="59" type="path inner corners south-east, south-west and north-west"/>
 <tile id="60" type="path edge north-west"/>
 <tile id="61" type="path edge west, inner corner north-east"/>
 <tile id="62" type="path edge north, inner corner south-west"/>
 <tile id="63" type="path inner corners north-east, south-west and north-west"/>
 <tile id="64" type="path edge west"/>
 <tile id="65" type="path inner corners south-west and north-west"/>
 <tile id="66" type="path edge north-east"/>
 <tile id="67" type="path edge east, inner corner north-west"/>
 <tile id="68" type="path edge north, inner corner south-east"/>
 <tile id="69" type="path inner corners north-east, south-east and north-west"/>
 <tile id="70" type="path inner corners south-east and north-west"/>
 <tile id="71" type="path edge north"/>
 <tile id="72" type="path inner corners north-east and north-west"/>
 <tile id="73" type="path inner corner north-west"/>
 <tile id="74" type="path edge south-east"/>
 <tile id="75" type="path edge south, inner corner north-east"/>
 <tile id="76" type="path edge east, inner corner south-west"/>
 <tile id="77" type="path inner corners north-east, south-east and south-west"/>
 <tile id="78" type="path edge south"/>
 <tile id="79" type="path inner corners south-east and south-west"/>
 <tile id="80" type="path inner corners north-east and south-west"/>
 <tile id="81" type="path inner corner south-west"/>
 <tile id="82" type="path edge east"/>
 <tile id="83" type="path inner corners north-east and south-east"/>
 <tile id="84" type="path inner corner south-east"/>
 <tile id="85" type="path inner corner north-east"/>
 <tile id="86" type="path"/>
 <tile id="87" type="water edges north, east, south and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="88" type="water edges east, south and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="89" type="water edges north, south and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="90" type="water edge south-west, inner corner north-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="91" type="water edges north, east and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="92" type="water edges east and west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="93" type="water edge north-west, inner corner south-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="94" type="water edge west, inner corners north-east and south-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="95" type="water edges north, east and south">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="96" type="water edge south-east, inner corner north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="97" type="water edges north and south">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="98" type="water edge south, inner corners north-east and north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="99" type="water edge north-east, inner corner south-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="100" type="water edge east, inner corners south-west and north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="101" type="water edge north, inner corners south-east and south-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="102" type="water inner corners north-east, south-east, south-west and north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="103" type="water edge south-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="104" type="water edge west, inner corner south-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="105" type="water edge south, inner corner north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="106" type="water inner corners south-east, south-west and north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="107" type="water edge north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="108" type="water edge west, inner corner north-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="109" type="water edge north, inner corner south-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="110" type="water inner corners north-east, south-west and north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="111" type="water edge west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="112" type="water inner corners south-west and north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="113" type="water edge north-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="114" type="water edge east, inner corner north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="115" type="water edge north, inner corner south-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="116" type="water inner corners north-east, south-east and north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="117" type="water inner corners south-east and north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="118" type="water edge north">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="119" type="water inner corners north-east and north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="120" type="water inner corner north-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="121" type="water edge south-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="122" type="water edge south, inner corner north-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="123" type="water edge east, inner corner south-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="124" type="water inner corners north-east, south-east and south-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="125" type="water edge south">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="126" type="water inner corners south-east and south-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="127" type="water inner corners north-east and south-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="128" type="water inner corner south-west">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="129" type="water edge east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="130" type="water inner corners north-east and south-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="131" type="water inner corner south-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="132" type="water inner corner north-east">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="133" type="water">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="134" type="water lilies">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="135" type="rock in water">
  <properties>
   <property name="bloque" type="bool" value="true"/>
  </properties>
 </tile>
</tileset>
